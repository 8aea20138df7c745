// The POSIX platform on real files: what counts as a file that opens and why
// one does not, what creation refuses, how a replacement takes its name, and
// that a symbolic link is removed or replaced, never its target.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "platform/real_platform.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor {
namespace {

namespace fs = std::filesystem;

class RealPlatformPosix : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string at(const std::string& name) const {
    return (dir_.path() / name).string();
  }
  static std::string read_all(ByteSource& source) {
    std::string text;
    char buffer[7];
    std::size_t count = 0;
    while (source.read(buffer, sizeof buffer, count) == IoStatus::ok) {
      text.append(buffer, count);
    }
    return text;
  }

  testing::TempDirectory dir_;
  RealPlatform platform_;
};

TEST_F(RealPlatformPosix, OnlyARegularFileOpens) {
  testing::write_file(at("a.txt"), "line 1\r\nline 2\n");
  std::string reason;
  auto source = platform_.open_existing(at("a.txt"), reason);
  ASSERT_NE(source, nullptr) << reason;
  EXPECT_EQ(read_all(*source), "line 1\r\nline 2\n");

  fs::create_directory(at("dir.txt"));
  EXPECT_EQ(platform_.open_existing(at("dir.txt"), reason), nullptr);
  EXPECT_EQ(platform_.open_existing(at("missing.txt"), reason), nullptr);
  EXPECT_FALSE(reason.empty());
  // A FIFO must be refused at once, not wait for a writer.
  ASSERT_EQ(::mkfifo(at("fifo.txt").c_str(), 0600), 0);
  EXPECT_EQ(platform_.open_existing(at("fifo.txt"), reason), nullptr);
}

TEST_F(RealPlatformPosix, KindsAndTheSameFile) {
  testing::write_file(at("a.txt"), "x");
  fs::create_directory(at("d"));
  fs::create_symlink(at("a.txt"), at("link.exf"));
  fs::create_hard_link(at("a.txt"), at("hard.exf"));
  EXPECT_EQ(platform_.path_kind(at("a.txt")), PathKind::regular_file);
  EXPECT_EQ(platform_.path_kind(at("d")), PathKind::other);
  EXPECT_EQ(platform_.path_kind(at("link.exf")), PathKind::symbolic_link);
  EXPECT_EQ(platform_.path_kind(at("none")), PathKind::missing);
  EXPECT_TRUE(platform_.same_file(at("a.txt"), at("hard.exf")));
  EXPECT_TRUE(platform_.same_file(at("a.txt"), at("link.exf")));
  EXPECT_FALSE(platform_.same_file(at("a.txt"), at("d")));
  EXPECT_FALSE(platform_.same_file(at("a.txt"), at("none")));
}

TEST_F(RealPlatformPosix, CreationNeverReplacesOrFollowsALink) {
  std::string reason;
  auto sink = platform_.create_new(at("new.exf"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  EXPECT_TRUE(sink->write("ENTRY\r\n", 7));
  EXPECT_TRUE(sink->close());
  EXPECT_FALSE(sink->write("x", 1));
  EXPECT_EQ(testing::read_file(at("new.exf")), "ENTRY\r\n");

  EXPECT_EQ(platform_.create_new(at("new.exf"), reason), nullptr);
  testing::write_file(at("target"), "keep");
  fs::create_symlink(at("target"), at("link.exf"));
  fs::create_symlink(at("nowhere"), at("dangling.exf"));
  EXPECT_EQ(platform_.create_new(at("link.exf"), reason), nullptr);
  EXPECT_EQ(platform_.create_new(at("dangling.exf"), reason), nullptr);
  EXPECT_FALSE(fs::exists(at("nowhere")));

  ASSERT_TRUE(platform_.remove_file(at("link.exf"), reason)) << reason;
  EXPECT_FALSE(fs::is_symlink(at("link.exf")));
  EXPECT_TRUE(fs::exists(at("target")));
  EXPECT_FALSE(platform_.remove_file(at("link.exf"), reason));
  EXPECT_FALSE(reason.empty());
}

TEST_F(RealPlatformPosix, FailedOpensTellWhetherSomethingStandsThere) {
  fs::create_symlink(at("nowhere"), at("dangling.txt"));
  fs::create_symlink(at("loop.txt"), at("loop.txt"));
  fs::create_directory(at("d"));
  struct Case {
    std::string name;
    bool nothing;
    std::string reason;  // empty: any
  } cases[] = {
      {at("missing.txt"), true, "No such file or directory"},
      {at("nofolder/12345.txt"), true, ""},
      {at("d"), false, "Is a directory"},
      {at("dangling.txt"), false, "a link to nothing"},
      {at("loop.txt"), false, "Too many levels of symbolic links"},
      {at(std::string(300, 'n') + ".txt"), false, "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string reason;
    EXPECT_EQ(platform_.open_existing(c.name, reason), nullptr);
    EXPECT_EQ(platform_.nothing_at(c.name), c.nothing);
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason);
    }
  }
}

TEST_F(RealPlatformPosix, AReplacementTakesTheNameOnlyWhenClosed) {
  testing::write_file(at("in.txt"), "input");
  ::chmod(at("in.txt").c_str(), 0640);
  testing::write_file(at("target"), "keep");
  fs::create_symlink(at("target"), at("out.exf"));
  std::string reason;
  {
    auto dropped = platform_.create_replacement(at("out.exf"), at("in.txt"),
                                                reason);
    ASSERT_NE(dropped, nullptr) << reason;
    EXPECT_TRUE(dropped->write("cut", 3));
    // The temporary stands beside the name; the link is untouched.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()),
                            fs::directory_iterator()),
              4);
    EXPECT_TRUE(fs::is_symlink(at("out.exf")));
  }
  // Dropped without a close: only the files made above stand there.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()),
                          fs::directory_iterator()),
            3);
  EXPECT_TRUE(fs::is_symlink(at("out.exf")));

  auto sink =
      platform_.create_replacement(at("out.exf"), at("in.txt"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  EXPECT_TRUE(sink->write("ENTRY\r\n", 7));
  EXPECT_EQ(testing::read_file(at("target")), "keep");
  ASSERT_TRUE(sink->close()) << sink->error_reason();
  // The link itself is replaced; its target is never written through.
  EXPECT_FALSE(fs::is_symlink(at("out.exf")));
  EXPECT_EQ(testing::read_file(at("out.exf")), "ENTRY\r\n");
  EXPECT_EQ(testing::read_file(at("target")), "keep");
  const mode_t umask_bits = ::umask(0);
  ::umask(umask_bits);
  struct stat info {};
  ASSERT_EQ(::stat(at("out.exf").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640 & ~umask_bits);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()),
                          fs::directory_iterator()),
            3);

  EXPECT_EQ(platform_.create_replacement(at("nofolder/out.exf"), at("in.txt"),
                                         reason),
            nullptr);
  EXPECT_EQ(reason, "No such file or directory");
}

// The output file corrects its BIB record this way once it has left the
// write buffer.
TEST_F(RealPlatformPosix, BytesWrittenCanBeOverwrittenAndWritingGoesOnAtTheEnd) {
  testing::write_file(at("in.txt"), "input");
  std::string reason;
  auto sink = platform_.create_replacement(at("out.exf"), at("in.txt"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  EXPECT_TRUE(sink->write("BIB   9\r\n", 9));
  EXPECT_TRUE(sink->write_at(5, "10", 2)) << sink->error_reason();
  EXPECT_TRUE(sink->write("END\r\n", 5));
  ASSERT_TRUE(sink->close()) << sink->error_reason();
  EXPECT_FALSE(sink->write_at(0, "X", 1));
  EXPECT_EQ(testing::read_file(at("out.exf")), "BIB  10\r\nEND\r\n");
}

TEST_F(RealPlatformPosix, CurrentDirectoryAndDate) {
  EXPECT_EQ(platform_.current_directory(), fs::current_path().string());
  Date date = platform_.local_date();
  EXPECT_GE(date.year, 2000);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
}

}  // namespace
}  // namespace exfor

#endif  // _WIN32
