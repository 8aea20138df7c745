// The POSIX platform on real files: what counts as a file that opens and why
// one does not, what stands at a name, how a replacement takes its name and
// holds only its bytes, and that a symbolic link is replaced, never its
// target; the folder walk.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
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

  testkit::TempDirectory dir_;
  RealFileStore platform_;
};

TEST_F(RealPlatformPosix, OnlyARegularFileOpens) {
  testkit::write_file(at("a.txt"), "line 1\r\nline 2\n");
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

TEST_F(RealPlatformPosix, WhatStandsAtANameAndTheSameFile) {
  testkit::write_file(at("a.txt"), "xyz");
  fs::create_directory(at("d"));
  fs::create_symlink(at("a.txt"), at("link.exf"));
  fs::create_symlink(at("d"), at("folder_link"));
  fs::create_symlink(at("nowhere"), at("dangling"));
  fs::create_hard_link(at("a.txt"), at("hard.exf"));
  fs::create_symlink(at("loop"), at("loop"));
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    PathKind kind;
    bool link;
    std::uint64_t size;
  } cases[] = {
      {"a.txt", PathKind::file, false, 3},
      {"d", PathKind::folder, false, 0},
      {"link.exf", PathKind::file, true, 3},
      {"folder_link", PathKind::folder, true, 0},
      {"dangling", PathKind::missing, true, 0},
      {"fifo", PathKind::other, false, 0},
      {"none", PathKind::missing, false, 0},
      {"a.txt/below", PathKind::missing, false, 0},
      {"loop", PathKind::unknown, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PathInfo info = platform_.inspect(at(c.name));
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.link, c.link);
    EXPECT_EQ(info.size, c.size);
    EXPECT_EQ(info.nothing(), c.kind == PathKind::missing && !c.link);
    // Only a name that cannot be examined carries the system's reason.
    EXPECT_EQ(info.reason, c.kind == PathKind::unknown
                               ? "Too many levels of symbolic links"
                               : "");
  }
  const PathInfo file = platform_.inspect(at("a.txt"));
  EXPECT_TRUE(same_file(file, platform_.inspect(at("hard.exf"))));
  EXPECT_TRUE(same_file(file, platform_.inspect(at("link.exf"))));
  EXPECT_FALSE(same_file(file, platform_.inspect(at("d"))));
  EXPECT_FALSE(same_file(platform_.inspect(at("none")),
                         platform_.inspect(at("dangling"))));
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
    EXPECT_EQ(platform_.inspect(c.name).nothing(), c.nothing);
    if (!c.reason.empty()) {
      EXPECT_EQ(reason, c.reason);
    }
  }
}

TEST_F(RealPlatformPosix, AReplacementTakesTheNameOnlyWhenClosed) {
  testkit::write_file(at("in.txt"), "input");
  ::chmod(at("in.txt").c_str(), 0640);
  testkit::write_file(at("target"), "keep");
  fs::create_symlink(at("target"), at("out.exf"));
  std::string reason;
  {
    auto dropped =
        platform_.create_replacement(at("out.exf"), at("in.txt"), reason);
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

  auto sink = platform_.create_replacement(at("out.exf"), at("in.txt"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  EXPECT_TRUE(sink->write("ENTRY\r\n", 7));
  EXPECT_EQ(testkit::read_file(at("target")), "keep");
  ASSERT_TRUE(sink->close()) << sink->error_reason();
  // The link itself is replaced; its target is never written through.
  EXPECT_FALSE(fs::is_symlink(at("out.exf")));
  EXPECT_EQ(testkit::read_file(at("out.exf")), "ENTRY\r\n");
  EXPECT_EQ(testkit::read_file(at("target")), "keep");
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
TEST_F(RealPlatformPosix,
       BytesWrittenCanBeOverwrittenAndWritingGoesOnAtTheEnd) {
  testkit::write_file(at("in.txt"), "input");
  std::string reason;
  auto sink = platform_.create_replacement(at("out.exf"), at("in.txt"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  EXPECT_TRUE(sink->write("BIB   9\r\n", 9));
  EXPECT_TRUE(sink->write_at(5, "10", 2)) << sink->error_reason();
  EXPECT_TRUE(sink->write("END\r\n", 5));
  ASSERT_TRUE(sink->close()) << sink->error_reason();
  EXPECT_FALSE(sink->write_at(0, "X", 1));
  EXPECT_EQ(testkit::read_file(at("out.exf")), "BIB  10\r\nEND\r\n");
}

// Whatever was asked for, the file takes its name with its bytes and no
// blocks past them; a small or missing hint only means it grows as usual.
TEST_F(RealPlatformPosix, AReplacementHoldsExactlyItsBytesWhateverItReserved) {
  struct Case {
    std::uint64_t reserved;
    std::size_t written;
  } cases[] = {
      {std::uint64_t{1} << 20, 100001},      // far more than written
      {200000, (std::size_t{1} << 20) + 7},  // far less
      {std::uint64_t{1} << 20, 0},           // nothing written
      {0, 70000},                            // no hint
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.reserved << " reserved, " << c.written << " written");
    std::string bytes(c.written, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] = static_cast<char>('A' + i % 23);
    }
    std::string reason;
    auto sink =
        platform_.create_replacement(at("out.exf"), at("out.exf"), reason);
    ASSERT_NE(sink, nullptr) << reason;
    sink->reserve(c.reserved);
    for (std::size_t from = 0; from < bytes.size(); from += 65536) {
      const std::size_t size =
          std::min<std::size_t>(65536, bytes.size() - from);
      ASSERT_TRUE(sink->write(bytes.data() + from, size))
          << sink->error_reason();
    }
    ASSERT_TRUE(sink->close()) << sink->error_reason();
    EXPECT_EQ(testkit::read_file(at("out.exf")), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(at("out.exf").c_str(), &info), 0);
    // A file system may count a few blocks of its own for the file's map
    // (ext4 does once the room comes in many pieces).
    const auto block = static_cast<std::uint64_t>(info.st_blksize);
    EXPECT_LE(static_cast<std::uint64_t>(info.st_blocks) * 512,
              (c.written + block - 1) / block * block + 8 * block);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()),
                            fs::directory_iterator()),
              1);
  }
}

// While the file is open its room ends where its writes end, however much
// was asked for: room past them is taken from every other file on the disk,
// all of the input's size for a conversion that fails early, and the whole
// free space when the input is larger (ext4 keeps what a failed call got).
TEST_F(RealPlatformPosix, AReplacementHoldsNoRoomPastItsWrites) {
  std::string reason;
  auto sink =
      platform_.create_replacement(at("out.exf"), at("out.exf"), reason);
  ASSERT_NE(sink, nullptr) << reason;
  sink->reserve(std::uint64_t{64} << 20);
  const std::string bytes(100001, 'A');
  for (std::size_t piece = 0; piece < 2; ++piece) {
    ASSERT_TRUE(sink->write(bytes.data(), bytes.size()))
        << sink->error_reason();
    const fs::path temporary = fs::directory_iterator(dir_.path())->path();
    struct stat info {};
    ASSERT_EQ(::stat(temporary.c_str(), &info), 0);
    const auto block = static_cast<std::uint64_t>(info.st_blksize);
    const std::uint64_t written = bytes.size() * (piece + 1);
    EXPECT_LE(static_cast<std::uint64_t>(info.st_blocks) * 512,
              (written + block - 1) / block * block + 8 * block)
        << "after " << written << " bytes";
  }
}

TEST_F(RealPlatformPosix, CurrentDirectoryAndDate) {
  EXPECT_EQ(platform_.current_directory(), fs::current_path().string());
  Date date = RealClock().local_date();
  EXPECT_GE(date.year, 2000);
  EXPECT_GE(date.month, 1);
  EXPECT_LE(date.month, 12);
  EXPECT_GE(date.day, 1);
  EXPECT_LE(date.day, 31);
}

// The walk: hidden names, links never walked into, a link to a file taken
// as the file, the reason of every entry that is no file; output folders
// made with those above them; one name for each folder however it is
// written.
TEST_F(RealPlatformPosix, FoldersAreListedAndMade) {
  fs::create_directory(at("top"));
  testkit::write_file(at("top/10001.txt"), "12345");
  testkit::write_file(at("top/.hidden.txt"), "");
  fs::create_directory(at("top/sub"));
  fs::create_symlink(at("top/10001.txt"), at("top/file_link"));
  fs::create_symlink(at("top"), at("top/loop"));
  fs::create_symlink(at("nowhere"), at("top/dangling"));
  ASSERT_EQ(::mkfifo(at("top/fifo").c_str(), 0600), 0);
  RealFolders folders;
  std::vector<FolderEntry> entries;
  std::string reason;
  ASSERT_TRUE(folders.list(at("top"), entries, reason)) << reason;
  std::map<std::string, FolderEntry> by_name;
  for (const FolderEntry& entry : entries) by_name[entry.name] = entry;
  ASSERT_EQ(by_name.size(), 7u);
  EXPECT_EQ(by_name["10001.txt"].kind, PathKind::file);
  EXPECT_EQ(by_name["10001.txt"].size, 5u);
  EXPECT_FALSE(by_name["10001.txt"].hidden);
  EXPECT_TRUE(by_name[".hidden.txt"].hidden);
  EXPECT_EQ(by_name["sub"].kind, PathKind::folder);
  EXPECT_EQ(by_name["file_link"].kind, PathKind::file);
  EXPECT_EQ(by_name["loop"].kind, PathKind::other);
  EXPECT_EQ(by_name["loop"].reason, "");
  EXPECT_EQ(by_name["dangling"].kind, PathKind::other);
  EXPECT_EQ(by_name["dangling"].reason, "a link to nothing");
  EXPECT_EQ(by_name["fifo"].kind, PathKind::other);
  EXPECT_EQ(by_name["fifo"].reason, "not a regular file");

  EXPECT_FALSE(folders.list(at("none"), entries, reason));
  EXPECT_EQ(reason, "No such file or directory");

  ASSERT_TRUE(folders.make_folders(at("out/a/b"), reason)) << reason;
  EXPECT_TRUE(fs::is_directory(at("out/a/b")));
  EXPECT_TRUE(folders.make_folders(at("out/a"), reason)) << "made before";
  EXPECT_FALSE(folders.make_folders(at("top/10001.txt/x"), reason));
  EXPECT_EQ(reason, "Not a directory");
  EXPECT_FALSE(folders.make_folders(at("top/10001.txt"), reason));
  EXPECT_EQ(reason, "not a folder");

  const std::string top = folders.canonical(at("top"));
  EXPECT_EQ(folders.canonical(at("top/sub/..")), top);
  EXPECT_EQ(folders.canonical(at("top/loop/")), top);
  // What does not exist yet is taken as written.
  EXPECT_EQ(folders.canonical(at("top/loop/new")), top + "/new");
}

// An interruption that comes while a temporary file is being made must not
// sweep the name before the file exists: it waits for the file and removes
// it, whether the signal reaches the thread that makes the file (held back
// until the file exists) or another thread (which waits for it).
TEST_F(RealPlatformPosix, AnInterruptionWhileAFileIsMadeLeavesNoFile) {
  for (const bool other_thread : {false, true}) {
    SCOPED_TRACE(other_thread ? "signal on another thread" : "same thread");
    const std::string name = at(other_thread ? "b.part" : "a.part");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      remove_temporaries_on_interruption();
      auto make = [&name] {
        TemporaryName known(name);
        CreationWindow window;
        ::kill(::getpid(), SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) ::_exit(3);
        window.made(name.c_str());
      };
      if (other_thread) {
        std::thread maker(make);
        maker.join();
      } else {
        make();
      }
      ::_exit(4);  // the signal should have ended the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_FALSE(fs::exists(name));
  }
}

}  // namespace
}  // namespace exfor
