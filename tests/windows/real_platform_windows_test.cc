// The Windows platform on real files, where a whole run cannot show it: file
// identity, what stands at a name, binary files, the replacement of an output
// that never writes through a link, the folder walk, the current directory
// at a drive root.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/real_platform.h"
#include "windows_paths.h"

namespace exfor {
namespace {

namespace fs = std::filesystem;

// The scratch folder as Windows names it, without closing separator; it
// holds a dangling link "dangling" to "dangling_target".
std::string scratch() {
  std::string dir = testkit::kScratchDir;
  std::replace(dir.begin(), dir.end(), '/', '\\');
  return dir;
}

class RealPlatformWindows : public ::testing::Test {
 protected:
  // A fresh folder of the test's own below the scratch folder.
  void SetUp() override {
    dir_ = scratch() + "\\" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::error_code error;
    fs::remove_all(dir_, error);
    ASSERT_TRUE(fs::create_directory(dir_, error)) << dir_;
  }

  std::string read_all(const std::string& name) {
    std::string reason;
    std::unique_ptr<ByteSource> source = platform_.open_existing(name, reason);
    if (!source) return "<cannot open: " + reason + ">";
    std::string text;
    char buffer[7];  // small, so that reads come in several pieces
    std::size_t count = 0;
    while (source->read(buffer, sizeof buffer, count) == IoStatus::ok) {
      text.append(buffer, count);
    }
    return text;
  }

  bool write_new(const std::string& name, const std::string& text) {
    std::string reason;
    std::unique_ptr<ByteSink> sink =
        platform_.create_replacement(name, name, reason);
    return sink && sink->write(text.data(), text.size()) && sink->close();
  }

  bool same(const std::string& a, const std::string& b) {
    return same_file(platform_.inspect(a), platform_.inspect(b));
  }

  RealFileStore platform_;
  std::string dir_;
};

TEST_F(RealPlatformWindows, HasTheWindowsPathStyleAndADate) {
  EXPECT_EQ(PathStyle::windows, platform_.path_style());
  const Date date = RealClock().local_date();
  EXPECT_GE(date.year, 2000);
  EXPECT_TRUE(date.month >= 1 && date.month <= 12) << date.month;
  EXPECT_TRUE(date.day >= 1 && date.day <= 31) << date.day;
}

TEST_F(RealPlatformWindows, FilesKeepTheirBytes) {
  const std::string file = dir_ + "\\data.txt";
  // Line ends and code 26 must pass untranslated in both directions.
  const std::string bytes =
      std::string("A\nB\r\nC\r\r\n\x1a\n", 11) + std::string(1, '\0') + "end";

  EXPECT_TRUE(platform_.inspect(file).nothing());
  ASSERT_TRUE(write_new(file, bytes));
  EXPECT_EQ(bytes, read_all(file));
  const PathInfo info = platform_.inspect(file);
  EXPECT_EQ(PathKind::file, info.kind);
  EXPECT_FALSE(info.link);
  EXPECT_EQ(bytes.size(), info.size);
}

TEST_F(RealPlatformWindows, TellsOneFileFromAnother) {
  const std::string file = dir_ + "\\data.txt";
  const std::string other = dir_ + "\\other.txt";
  ASSERT_TRUE(write_new(file, "a"));
  ASSERT_TRUE(write_new(other, "b"));
  EXPECT_TRUE(same(file, file));
  EXPECT_TRUE(same(file, dir_ + "\\.\\DATA.TXT"))
      << "another spelling of a name is the same file";
  EXPECT_FALSE(same(file, other));
  EXPECT_FALSE(same(file, dir_ + "\\absent.txt"))
      << "a missing name is no file at all";
}

TEST_F(RealPlatformWindows, OpensOnlyFilesThatExist) {
  const PathInfo folder = platform_.inspect(dir_);
  EXPECT_EQ(PathKind::folder, folder.kind);
  EXPECT_FALSE(folder.link) << "a directory is a folder, no link";
  std::string reason;
  EXPECT_EQ(nullptr, platform_.open_existing(dir_, reason))
      << "a directory is not opened as input";
  reason.clear();
  EXPECT_EQ(nullptr, platform_.open_existing("NUL", reason))
      << "a device is not opened as input";
  reason.clear();
  EXPECT_EQ(nullptr, platform_.open_existing(dir_ + "\\absent.txt", reason));
  EXPECT_FALSE(reason.empty()) << "a missing file is not opened, with a reason";
  EXPECT_TRUE(platform_.inspect(dir_ + "\\no\\such\\dir\\x.txt").nothing());
}

// The link "dangling" to the missing "dangling_target" (which Wine shows as
// nothing at all): a replacement at its name never makes the target.
TEST_F(RealPlatformWindows, AReplacementAtADanglingLinkNeverMakesItsTarget) {
  const std::string link = scratch() + "\\dangling";
  std::string reason;
  std::unique_ptr<ByteSink> over =
      platform_.create_replacement(link, dir_ + "\\absent.txt", reason);
  ASSERT_NE(nullptr, over) << reason;
  EXPECT_TRUE(over->write("x", 1) && over->close()) << over->error_reason();
  EXPECT_TRUE(platform_.inspect(scratch() + "\\dangling_target").nothing());
  DeleteFileA(link.c_str());
}

// The output of a conversion: a temporary beside the name, renamed over an
// old file only at close, removed when the sink goes without a close.
TEST_F(RealPlatformWindows, AReplacementTakesTheNameOnlyWhenClosed) {
  const std::string output = dir_ + "\\out.exf";
  ASSERT_TRUE(write_new(output, "old"));
  std::string reason;
  {
    std::unique_ptr<ByteSink> sink =
        platform_.create_replacement(output, output, reason);
    ASSERT_TRUE(sink && sink->write("cut", 3)) << reason;
    EXPECT_EQ("old", read_all(output))
        << "the old output stays while the new one is written";
  }
  EXPECT_EQ("old", read_all(output))
      << "a replacement that is not closed leaves the old output";
  std::unique_ptr<ByteSink> sink =
      platform_.create_replacement(output, output, reason);
  ASSERT_TRUE(sink && sink->write("new", 3) && sink->close()) << reason;
  EXPECT_EQ("new", read_all(output));
  {
    // The output file corrects its BIB record this way once it has left
    // the write buffer.
    std::unique_ptr<ByteSink> patched =
        platform_.create_replacement(output, output, reason);
    ASSERT_TRUE(patched && patched->write("BIB   9\r\n", 9) &&
                patched->write_at(5, "10", 2) && patched->write("END\r\n", 5) &&
                patched->close())
        << reason;
    EXPECT_EQ("BIB  10\r\nEND\r\n", read_all(output))
        << "writing goes on at the end after an overwrite";
  }
  WIN32_FIND_DATAA data{};
  const HANDLE find =
      FindFirstFileA((dir_ + "\\out.exf.part-*").c_str(), &data);
  EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "left: " << data.cFileName;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST_F(RealPlatformWindows, SaysWhatStandsAtAName) {
  const std::string file = dir_ + "\\out.exf";
  ASSERT_TRUE(write_new(file, "x"));
  EXPECT_TRUE(platform_.inspect(dir_).leads_to_folder());
  EXPECT_FALSE(platform_.inspect(file).leads_to_folder());
  EXPECT_TRUE(platform_.inspect(dir_ + "\\absent.txt").nothing());
  EXPECT_FALSE(platform_.inspect(file).nothing());
}

// The walk: the entries of a folder, the hidden attribute, output folders
// made with those above them.
TEST_F(RealPlatformWindows, FoldersAreListedAndMade) {
  const std::string top = dir_ + "\\walk";
  RealFolders folders;
  std::string reason;
  ASSERT_TRUE(folders.make_folders(top + "\\sub\\deeper", reason)) << reason;
  EXPECT_TRUE(folders.make_folders(top + "\\sub", reason))
      << "a folder that exists is made: " << reason;
  ASSERT_TRUE(write_new(top + "\\10001.txt", "12345"));
  ASSERT_TRUE(write_new(top + "\\hidden.txt", ""));
  SetFileAttributesA((top + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  std::vector<FolderEntry> entries;
  const bool listed = folders.list(top, entries, reason);
  SetFileAttributesA((top + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(listed) << reason;
  ASSERT_EQ(3u, entries.size());
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) {
              return a.name < b.name;
            });
  EXPECT_EQ("10001.txt", entries[0].name);
  EXPECT_EQ(PathKind::file, entries[0].kind);
  EXPECT_EQ(5u, entries[0].size);
  EXPECT_FALSE(entries[0].hidden);
  EXPECT_EQ("hidden.txt", entries[1].name);
  EXPECT_TRUE(entries[1].hidden) << "the hidden attribute hides a file";
  EXPECT_EQ("sub", entries[2].name);
  EXPECT_EQ(PathKind::folder, entries[2].kind);

  EXPECT_FALSE(folders.list(top + "\\absent", entries, reason));
  EXPECT_FALSE(reason.empty())
      << "a missing folder is not listed, with a reason";
  EXPECT_FALSE(folders.make_folders(top + "\\10001.txt", reason))
      << "a file is no folder to make";
}

TEST_F(RealPlatformWindows, TheCurrentDirectoryEndsInASeparatorOnlyAtARoot) {
  char before[MAX_PATH];
  ASSERT_NE(0u, GetCurrentDirectoryA(MAX_PATH, before));
  ASSERT_NE(0, SetCurrentDirectoryA((dir_ + "\\").c_str()));
  EXPECT_EQ(dir_, platform_.current_directory().value_or("<none>"));
  const std::string root = dir_.substr(0, 3);  // "Z:\"
  ASSERT_NE(0, SetCurrentDirectoryA(root.c_str()));
  EXPECT_EQ(root, platform_.current_directory().value_or("<none>"));
  SetCurrentDirectoryA(before);
}

}  // namespace
}  // namespace exfor
