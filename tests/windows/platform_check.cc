// Checks of the Windows platform layer that a whole run cannot show: file
// identity, what stands at a name, creation that never replaces, binary
// files, the current directory at a drive root. Its argument is a scratch
// directory (a complete name without closing separator) that holds only a
// dangling link "dangling" to "dangling_target". Prints each failed check
// and exits 1 when there is one.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/real_platform.h"

namespace exfor {
namespace {

class Checks {
 public:
  void expect(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures_;
  }
  int failures() const { return failures_; }

 private:
  int failures_ = 0;
};

std::string read_all(Platform& platform, const std::string& name) {
  std::string reason;
  std::unique_ptr<ByteSource> source = platform.open_existing(name, reason);
  if (!source) return "<cannot open: " + reason + ">";
  std::string text;
  char buffer[7];  // small, so that reads come in several pieces
  std::size_t count = 0;
  while (source->read(buffer, sizeof buffer, count) == IoStatus::ok) {
    text.append(buffer, count);
  }
  return text;
}

bool write_new(Platform& platform, const std::string& name,
               const std::string& text) {
  std::string reason;
  std::unique_ptr<ByteSink> sink = platform.create_new(name, reason);
  return sink && sink->write(text.data(), text.size()) && sink->close();
}

void check_files(Platform& platform, const std::string& dir, Checks& checks) {
  const std::string file = dir + "\\data.txt";
  const std::string other = dir + "\\other.txt";
  // Line ends and code 26 must pass untranslated in both directions.
  const std::string bytes =
      std::string("A\nB\r\nC\r\r\n\x1a\n", 11) + std::string(1, '\0') + "end";

  checks.expect(platform.path_kind(file) == PathKind::missing,
                "a name not yet used is missing");
  checks.expect(write_new(platform, file, bytes), "create_new makes a file");
  checks.expect(read_all(platform, file) == bytes,
                "a file reads back byte for byte");
  checks.expect(platform.path_kind(file) == PathKind::regular_file,
                "a created file is a regular file");

  std::string reason;
  checks.expect(platform.create_new(file, reason) == nullptr,
                "create_new refuses an existing file");
  checks.expect(!reason.empty(), "a refused creation gives a reason");
  checks.expect(read_all(platform, file) == bytes,
                "a refused creation leaves the file as it was");

  checks.expect(write_new(platform, other, "x"), "a second file");
  checks.expect(platform.same_file(file, file), "a name is its own file");
  checks.expect(platform.same_file(file, dir + "\\.\\DATA.TXT"),
                "another spelling of a name is the same file");
  checks.expect(!platform.same_file(file, other),
                "two files are not the same file");
  checks.expect(!platform.same_file(file, dir + "\\absent.txt"),
                "a missing name is no file at all");

  checks.expect(platform.path_kind(dir) == PathKind::other,
                "a directory is neither file nor link");
  reason.clear();
  checks.expect(platform.open_existing(dir, reason) == nullptr,
                "a directory is not opened as input");
  reason.clear();
  checks.expect(platform.open_existing("NUL", reason) == nullptr,
                "a device is not opened as input");
  reason.clear();
  checks.expect(
      platform.open_existing(dir + "\\absent.txt", reason) == nullptr &&
          !reason.empty(),
      "a missing file is not opened, with a reason");
  checks.expect(
      platform.path_kind(dir + "\\no\\such\\dir\\x.txt") == PathKind::missing,
      "a name in a missing directory is missing");

  reason.clear();
  checks.expect(platform.remove_file(file, reason), "remove_file removes");
  checks.expect(platform.path_kind(file) == PathKind::missing,
                "a removed file is missing");
  checks.expect(!platform.remove_file(file, reason) && !reason.empty(),
                "removing a missing file fails with a reason");
  platform.remove_file(other, reason);

  // The link "dangling" to the missing "dangling_target" must not lead
  // creation to its target.
  reason.clear();
  checks.expect(platform.create_new(dir + "\\dangling", reason) == nullptr,
                "create_new refuses a name where a dangling link stands");
  checks.expect(
      platform.path_kind(dir + "\\dangling_target") == PathKind::missing,
      "the target of a dangling link is not created");
}

// The output of a conversion: a temporary beside the name, renamed over an
// old file only at close, removed when the sink goes without a close.
void check_replacement(Platform& platform, const std::string& dir,
                       Checks& checks) {
  const std::string output = dir + "\\out.exf";
  checks.expect(write_new(platform, output, "old"), "an old output file");
  std::string reason;
  {
    std::unique_ptr<ByteSink> sink =
        platform.create_replacement(output, output, reason);
    checks.expect(sink && sink->write("cut", 3), "a replacement is written");
    checks.expect(read_all(platform, output) == "old",
                  "the old output stays while the new one is written");
  }
  checks.expect(read_all(platform, output) == "old",
                "a replacement that is not closed leaves the old output");
  std::unique_ptr<ByteSink> sink =
      platform.create_replacement(output, output, reason);
  checks.expect(sink && sink->write("new", 3) && sink->close(),
                "a replacement is closed: " + reason);
  checks.expect(read_all(platform, output) == "new",
                "a closed replacement takes the output name");
  {
    // The output file corrects its BIB record this way once it has left
    // the write buffer.
    std::unique_ptr<ByteSink> patched =
        platform.create_replacement(output, output, reason);
    checks.expect(patched && patched->write("BIB   9\r\n", 9) &&
                      patched->write_at(5, "10", 2) &&
                      patched->write("END\r\n", 5) && patched->close(),
                  "bytes written are overwritten in place");
    checks.expect(read_all(platform, output) == "BIB  10\r\nEND\r\n",
                  "writing goes on at the end after an overwrite");
  }
  WIN32_FIND_DATAA data{};
  const HANDLE find = FindFirstFileA((dir + "\\out.exf.part-*").c_str(), &data);
  checks.expect(find == INVALID_HANDLE_VALUE, "no temporary file is left");
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  checks.expect(platform.leads_to_folder(dir), "a folder is a folder");
  checks.expect(!platform.leads_to_folder(output), "a file is no folder");
  checks.expect(platform.nothing_at(dir + "\\absent.txt"),
                "nothing stands at a missing name");
  checks.expect(!platform.nothing_at(output), "something stands at a file");
  platform.remove_file(output, reason);
}

void check_directory(Platform& platform, const std::string& dir,
                     Checks& checks) {
  checks.expect(SetCurrentDirectoryA((dir + "\\").c_str()) != 0,
                "enter the scratch directory");
  checks.expect(platform.current_directory() == dir,
                "the current directory has no closing separator: " +
                    platform.current_directory().value_or("<none>"));
  const std::string root = dir.substr(0, 3);  // "Z:\"
  checks.expect(SetCurrentDirectoryA(root.c_str()) != 0, "enter the root");
  checks.expect(platform.current_directory() == root,
                "the root of a drive keeps its separator: " +
                    platform.current_directory().value_or("<none>"));
  SetCurrentDirectoryA(dir.c_str());
}

void check_date(Platform& platform, Checks& checks) {
  const Date date = platform.local_date();
  checks.expect(date.year >= 2000 && date.month >= 1 && date.month <= 12 &&
                    date.day >= 1 && date.day <= 31,
                "the local date is a date");
}

}  // namespace
}  // namespace exfor

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: platform_check <empty directory>\n");
    return 2;
  }
  exfor::RealPlatform platform;
  exfor::Checks checks;
  checks.expect(platform.path_style() == exfor::PathStyle::windows,
                "the Windows path style");
  exfor::check_files(platform, argv[1], checks);
  exfor::check_replacement(platform, argv[1], checks);
  exfor::check_directory(platform, argv[1], checks);
  exfor::check_date(platform, checks);
  if (checks.failures() > 0) return 1;
  std::printf("platform checks passed\n");
  return 0;
}
