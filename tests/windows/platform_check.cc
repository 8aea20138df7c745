// Checks of the Windows platform layer that a whole run cannot show: file
// identity, what stands at a name, a replacement that never writes through a
// link, binary files, the current directory at a drive root, the folder walk.
// Its argument is a scratch directory (a complete name without closing
// separator) that holds only a dangling link "dangling" to "dangling_target".
// Prints each failed check and exits 1 when there is one.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/real_platform.h"

namespace exfor {
namespace {

// Counts failed checks instead of stopping at the first, so one run reports every failure it
// reaches; main turns the count into the exit code.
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

// An open that fails comes back as a marker text, so a comparison with the expected bytes fails by
// itself and no caller needs an error path.
std::string read_all(FileStore& platform, const std::string& name) {
  std::string reason;
  std::unique_ptr<ByteSource> source = platform.open_existing(name, reason);
  if (!source) return "<cannot open: " + reason + ">";
  std::string text;
  char buffer[7];  // small, so that reads come in several pieces
  std::size_t count = 0;
  // Whatever status is not ok ends the loop, the end of the file and a read error alike; a file
  // cut short by an error then shows as a text that differs from the expected one.
  while (source->read(buffer, sizeof buffer, count) == IoStatus::ok) {
    text.append(buffer, count);
  }
  return text;
}

bool write_new(FileStore& platform, const std::string& name,
               const std::string& text) {
  std::string reason;
  std::unique_ptr<ByteSink> sink =
      platform.create_replacement(name, name, reason);
  // The order matters: a null sink is never used, and a failed write skips close, so the sink is
  // dropped unclosed and the name keeps what it had.
  return sink && sink->write(text.data(), text.size()) && sink->close();
}

PathKind kind_at(FileStore& platform, const std::string& name) {
  return platform.inspect(name).kind;
}

bool same(FileStore& platform, const std::string& a, const std::string& b) {
  return same_file(platform.inspect(a), platform.inspect(b));
}

// Needs data.txt and other.txt to be absent at the start and deletes both before it ends.
void check_files(FileStore& platform, const std::string& dir, Checks& checks) {
  const std::string file = dir + "\\data.txt";
  const std::string other = dir + "\\other.txt";
  // Line ends and code 26 must pass untranslated in both directions.
  const std::string bytes =
      std::string("A\nB\r\nC\r\r\n\x1a\n", 11) + std::string(1, '\0') + "end";

  checks.expect(platform.inspect(file).nothing(),
                "nothing stands at a name not yet used");
  checks.expect(write_new(platform, file, bytes), "a replacement makes a file");
  checks.expect(read_all(platform, file) == bytes,
                "a file reads back byte for byte");
  // The size is 11 + 1 + 3 = 15 bytes. It catches what reading back alone could miss: a carriage
  // return added before each of the four line feeds on writing, and taken out again on reading,
  // would leave 19 bytes on disk.
  checks.expect(kind_at(platform, file) == PathKind::file &&
                    !platform.inspect(file).link &&
                    platform.inspect(file).size == bytes.size(),
                "a created file is a regular file of its size");

  std::string reason;

  checks.expect(write_new(platform, other, "x"), "a second file");
  checks.expect(same(platform, file, file), "a name is its own file");
  // The "." step and the capitals make the two strings differ, so the answer has to come from the
  // file and not from comparing names. Both files must still exist here.
  checks.expect(same(platform, file, dir + "\\.\\DATA.TXT"),
                "another spelling of a name is the same file");
  checks.expect(!same(platform, file, other),
                "two files are not the same file");
  checks.expect(!same(platform, file, dir + "\\absent.txt"),
                "a missing name is no file at all");

  checks.expect(
      kind_at(platform, dir) == PathKind::folder && !platform.inspect(dir).link,
      "a directory is a folder, no link");
  reason.clear();
  checks.expect(platform.open_existing(dir, reason) == nullptr,
                "a directory is not opened as input");
  reason.clear();
  // NUL is a name Windows can open from any directory, so the refusal has to rest on what the name
  // stands for and not on a failed open.
  checks.expect(platform.open_existing("NUL", reason) == nullptr,
                "a device is not opened as input");
  // Cleared so that a message from the two refusals above cannot pass for the reason of this one.
  reason.clear();
  checks.expect(
      platform.open_existing(dir + "\\absent.txt", reason) == nullptr &&
          !reason.empty(),
      "a missing file is not opened, with a reason");
  // Windows reports a missing directory with another error code than a missing file, and both have
  // to count as nothing.
  checks.expect(platform.inspect(dir + "\\no\\such\\dir\\x.txt").nothing(),
                "nothing stands at a name in a missing directory");
  DeleteFileA(file.c_str());
  DeleteFileA(other.c_str());

  // The link "dangling" to the missing "dangling_target" (which Wine shows
  // as nothing at all): a replacement at its name never creates the target.
  std::unique_ptr<ByteSink> over =
      platform.create_replacement(dir + "\\dangling", file, reason);
  checks.expect(over && over->write("x", 1) && over->close(),
                "a replacement takes the name of a dangling link: " + reason);
  checks.expect(platform.inspect(dir + "\\dangling_target").nothing(),
                "the target of a dangling link is not created");
  // The name now holds the plain file that replaced the link. The link is used up, so another run
  // in the same directory would meet no link here.
  DeleteFileA((dir + "\\dangling").c_str());
}

// The output of a conversion: a temporary beside the name, renamed over an
// old file only at close, removed when the sink goes without a close.
void check_replacement(FileStore& platform, const std::string& dir,
                       Checks& checks) {
  const std::string output = dir + "\\out.exf";
  checks.expect(write_new(platform, output, "old"), "an old output file");
  std::string reason;
  {
    // The inner block is what drops this sink without a close; the check of the old text inside it
    // must run while the sink is still open.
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
    // The record is 9 bytes with its "9" at offset 6, so "10" at offset 5 takes the last blank and
    // the digit and the length stays the same. "END" must then land at offset 9; had the overwrite
    // moved the write position, it would land at 7 and destroy the line end.
    checks.expect(patched && patched->write("BIB   9\r\n", 9) &&
                      patched->write_at(5, "10", 2) &&
                      patched->write("END\r\n", 5) && patched->close(),
                  "bytes written are overwritten in place");
    checks.expect(read_all(platform, output) == "BIB  10\r\nEND\r\n",
                  "writing goes on at the end after an overwrite");
  }
  WIN32_FIND_DATAA data{};
  // Looks for leftovers of all the sinks above, the dropped one included. The pattern has to match
  // the way the platform names its temporaries, or this check passes without seeing them.
  const HANDLE find = FindFirstFileA((dir + "\\out.exf.part-*").c_str(), &data);
  checks.expect(find == INVALID_HANDLE_VALUE, "no temporary file is left");
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  checks.expect(platform.inspect(dir).leads_to_folder(),
                "a folder is a folder");
  checks.expect(!platform.inspect(output).leads_to_folder(),
                "a file is no folder");
  checks.expect(platform.inspect(dir + "\\absent.txt").nothing(),
                "nothing stands at a missing name");
  checks.expect(!platform.inspect(output).nothing(),
                "something stands at a file");
  DeleteFileA(output.c_str());
}

// The walk: the entries of a folder, the hidden attribute, output folders
// made with those above them.
void check_folders(FileStore& platform, const std::string& dir,
                   Checks& checks) {
  const std::string top = dir + "\\walk";
  RealFolders folders;
  std::string reason;
  checks.expect(folders.make_folders(top + "\\sub\\deeper", reason),
                "folders are made with those above them: " + reason);
  checks.expect(folders.make_folders(top + "\\sub", reason),
                "a folder that exists is made");
  // The empty text also checks that a write of zero bytes succeeds and still makes a file.
  checks.expect(write_new(platform, top + "\\10001.txt", "12345") &&
                    write_new(platform, top + "\\hidden.txt", ""),
                "two files in the folder");
  SetFileAttributesA((top + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  std::vector<FolderEntry> entries;
  checks.expect(folders.list(top, entries, reason), "a folder is listed");
  // Each expected name adds its own bit, 1, 2 or 4. With exactly three entries a sum of 7 is only
  // possible as 1 + 2 + 4, so a missing, repeated or foreign name fails, as would "." and ".." in
  // the list.
  int seen = 0;
  for (const FolderEntry& entry : entries) {
    if (entry.name == "10001.txt") {
      seen += 1;
      checks.expect(
          entry.kind == PathKind::file && entry.size == 5 && !entry.hidden,
          "a file in a folder");
    } else if (entry.name == "hidden.txt") {
      seen += 2;
      checks.expect(entry.hidden, "the hidden attribute hides a file");
    } else if (entry.name == "sub") {
      seen += 4;
      checks.expect(entry.kind == PathKind::folder, "a folder in a folder");
    }
  }
  checks.expect(seen == 7 && entries.size() == 3, "every entry, once");
  checks.expect(
      !folders.list(top + "\\absent", entries, reason) && !reason.empty(),
      "a missing folder is not listed, with a reason");
  checks.expect(!folders.make_folders(top + "\\10001.txt", reason),
                "a file is no folder to make");
  SetFileAttributesA((top + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA((top + "\\hidden.txt").c_str());
  DeleteFileA((top + "\\10001.txt").c_str());
  // RemoveDirectoryA removes only empty folders, so the files go first and then the folders from
  // the innermost outwards.
  RemoveDirectoryA((top + "\\sub\\deeper").c_str());
  RemoveDirectoryA((top + "\\sub").c_str());
  RemoveDirectoryA(top.c_str());
}

void check_directory(FileStore& platform, const std::string& dir,
                     Checks& checks) {
  // Entered with a closing separator on purpose, since the name reported back must come without
  // it.
  checks.expect(SetCurrentDirectoryA((dir + "\\").c_str()) != 0,
                "enter the scratch directory");
  checks.expect(platform.current_directory() == dir,
                "the current directory has no closing separator: " +
                    platform.current_directory().value_or("<none>"));
  // Takes the drive letter, the colon and the separator, so the scratch directory must be named
  // with a drive. The separator has to stay: "Z:" alone means the current directory of that drive,
  // not its root.
  const std::string root = dir.substr(0, 3);  // "Z:\"
  checks.expect(SetCurrentDirectoryA(root.c_str()) != 0, "enter the root");
  checks.expect(platform.current_directory() == root,
                "the root of a drive keeps its separator: " +
                    platform.current_directory().value_or("<none>"));
  // The current directory belongs to the whole process, so it is moved off the drive root again.
  SetCurrentDirectoryA(dir.c_str());
}

// The true date is not known here, so only ranges are checked; a year counted from 1900, such as
// 125, would fail.
void check_date(Clock& platform, Checks& checks) {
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
    // Wrong usage exits with 2, apart from the 1 that stands for failed checks.
    return 2;
  }
  exfor::RealFileStore platform;
  exfor::RealClock clock;
  exfor::Checks checks;
  checks.expect(platform.path_style() == exfor::PathStyle::windows,
                "the Windows path style");
  exfor::check_files(platform, argv[1], checks);
  exfor::check_replacement(platform, argv[1], checks);
  exfor::check_folders(platform, argv[1], checks);
  exfor::check_directory(platform, argv[1], checks);
  exfor::check_date(clock, checks);
  if (checks.failures() > 0) return 1;
  std::printf("platform checks passed\n");
  return 0;
}
