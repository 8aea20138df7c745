// A real, messy library through the built executable: entries that cannot
// be examined, links to nothing and FIFOs, one input or one output reached
// by several spellings, -o with several folders, names at the system's
// limit, interruptions, closed or failing standard streams and a process
// limit. Each row checks the exit status, every line on standard error, the
// files afterwards (outputs complete, no temporary file left) and that no
// input changed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "test_paths.h"
#include "testing/batch_fixtures.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

// Stands for a file large enough that a run is still writing it when the
// test sends its signal.
const char kBig[] = "<BIG>";

const std::string& big_input() {
  static const std::string text = [] {
    std::string bytes = kOld;
    bytes.resize(bytes.size() - std::string("ENDENTRY             1\n").size());
    const std::string data = " 1.0        2.0        3.0        4.0\n";
    bytes.reserve(std::size_t{48} << 20);
    while (bytes.size() < (std::size_t{48} << 20)) bytes += data;
    return bytes + "ENDENTRY             1\n";
  }();
  return text;
}

struct Row {
  const char* label;
  std::map<std::string, std::string> files;  // path -> bytes (or kBig)
  std::vector<std::string> arguments;
  int status;  // the exit status; negative: ended by that signal
  std::vector<std::string> err;  // texts that lines of standard error hold
  int err_lines;                 // how many lines it has; -1: any number
  std::vector<std::string> made = {};      // complete outputs afterwards
  std::vector<std::string> not_made = {};  // names that must not exist
  RunOptions options = {};
  std::map<std::string, std::string> links = {};  // link -> target
  std::vector<std::string> fifos = {};
  std::map<std::string, int> modes = {};  // folder -> its mode for the run
  std::string typed = "";                 // standard input
  int out_lines = -1;  // lines on standard output; -1: any number
  bool deep = false;   // lib/ gets a tree deeper than a path may be long
};

RunOptions unprivileged() {
  RunOptions options;
  options.unprivileged = true;
  return options;
}

RunOptions thread_limited() {
  // A user of its own, so that no other process counts against its limit:
  // the run and one thread, no more.
  RunOptions options = unprivileged();
  options.user = 61000 + static_cast<unsigned>(::getpid() % 1000);
  options.process_limit = 2;
  return options;
}

RunOptions closing(int fd) {
  RunOptions options;
  options.closed_descriptors = {fd};
  return options;
}

RunOptions output_to(std::string path) {
  RunOptions options;
  options.output_path = std::move(path);
  return options;
}

RunOptions closed_pipe() {
  RunOptions options;
  options.output_to_closed_pipe = true;
  return options;
}

RunOptions interrupted(int signal, std::string name) {
  RunOptions options;
  options.signal = signal;
  options.signal_when_name_starts = std::move(name);
  return options;
}

const std::map<std::string, std::string> kLib = {{"lib/100/10001.txt", kOld},
                                                 {"lib/100/10002.x4", kOld},
                                                 {"lib/200/20001.txt", kOld}};
const std::vector<std::string> kLibOutputs = {
    "lib/100/10001.exf", "lib/100/10002.exf", "lib/200/20001.exf"};

// Files that fail (odd numbers) among files that convert, so that reports
// and outputs are made at the same moments.
std::map<std::string, std::string> mixed_lib() {
  std::map<std::string, std::string> files;
  for (int i = 10001; i <= 10060; ++i) {
    files["lib/" + std::to_string(i) + ".txt"] = i % 2 != 0 ? kTooLong : kOld;
  }
  return files;
}

std::vector<std::string> mixed_outputs() {
  std::vector<std::string> names;
  for (int i = 10002; i <= 10060; i += 2) {
    names.push_back("lib/" + std::to_string(i) + ".exf");
  }
  return names;
}

// A file name of 255 bytes, the most most systems allow.
const std::string kLongestName = std::string(246, 'a') + "10001.txt";
const std::string kLongestOutput = std::string(246, 'a') + "10001.exf";

/// `bytes` with the accession number of the file `name` in place of 10001,
/// so that no run warns about a number that differs from the name's.
std::string with_accession(std::string bytes, const std::string& name) {
  const std::string file = fs::path(name).filename().string();
  const std::size_t dot = file.find('.');
  if (dot == std::string::npos || dot < 5) return bytes;
  const std::string number = file.substr(dot - 5, 5);
  for (std::size_t at = bytes.find("10001"); at != std::string::npos;
       at = bytes.find("10001", at + 5)) {
    bytes.replace(at, 5, number);
  }
  return bytes;
}

std::vector<Row> rows() {
  // clang-format off
  return {
      // Nothing is dropped without a word.
      {"a folder without search permission: each entry fails with the reason",
       {{"lib/locked/10001.txt", kOld}, {"lib/10002.txt", kOld}}, {"lib"}, 1,
       {"cannot examine the file or folder (Permission denied): "
        "lib/locked/10001.txt", "1 converted, 0 skipped, 1 failed"}, 2,
       {"lib/10002.exf"}, {}, unprivileged(), {}, {}, {{"lib/locked", 0644}}},
      {"a file named in such a folder says why, not that it is missing",
       {{"lib/locked/10001.txt", kOld}}, {"lib/locked/10001.txt"}, 1,
       {"cannot examine the file or folder (Permission denied): "
        "lib/locked/10001.txt"}, 2, {}, {}, unprivileged(), {}, {},
       {{"lib/locked", 0644}}},
      {"a path longer than the system allows fails with the reason",
       {{"lib/10002.txt", kOld}}, {"lib"}, 1,
       {"cannot examine the file or folder (File name too long): lib/",
        "1 converted, 0 skipped, 1 failed"}, 2, {"lib/10002.exf"}, {},
       {}, {}, {}, {}, "", -1, true},
      {"a link to nothing and a FIFO in a walk: one notice each",
       {{"lib/10001.txt", kOld}}, {"lib"}, 0,
       {"skipped, a link to nothing: lib/10003.txt",
        "skipped, not a regular file: lib/10004.x4",
        "1 converted, 2 skipped, 0 failed"}, 3, {"lib/10001.exf"}, {}, {},
       {{"lib/10003.txt", "nowhere.txt"}}, {"lib/10004.x4", "lib/10005.dat"}},
      {"a link to nothing named: the dialogue's words",
       {}, {"10003.txt"}, 1,
       {"cannot open the input file (a link to nothing): 10003.txt"}, 2, {},
       {}, {}, {{"10003.txt", "nowhere.txt"}}},
      // One input, one output, whatever the spelling.
      {"two spellings of one output folder: both inputs refused",
       {{"a/10090.txt", kOld}, {"a/10090.x4", kOld}},
       {"a/10090.txt", "./a/10090.x4"}, 1,
       {"another input would write the same output file a/10090.exf: "
        "a/10090.txt", "./a/10090.x4", "0 converted, 0 skipped, 2 failed"},
       3, {}, {"a/10090.exf"}},
      {"a link to a folder writes nothing that the walk of the folder refused",
       {{"a/10090.txt", kOld}, {"a/10090.x4", kOld}, {"a/10091.txt", kOld}},
       {"a", "b"}, 1, {"1 converted, 0 skipped, 2 failed"}, 3,
       {"a/10091.exf"}, {"a/10090.exf"}, {}, {{"b", "a"}}},
      {"lib lib: each file converted once", kLib, {"-v", "lib", "lib"}, 0,
       {"3 converted, 0 skipped, 0 failed"}, 1, kLibOutputs, {}, {}, {}, {},
       {}, "", 3},
      {"a file and its folder: converted once", kLib,
       {"-v", "lib/100/10001.txt", "lib"}, 0,
       {"3 converted, 0 skipped, 0 failed"}, 1, kLibOutputs, {}, {}, {}, {},
       {}, "", 3},
      {"lib ./lib: converted once", kLib, {"-v", "lib", "./lib"}, 0,
       {"3 converted, 0 skipped, 0 failed"}, 1, kLibOutputs, {}, {}, {}, {},
       {}, "", 3},
      {"-o with several folders: each below its own last name",
       {{"lib/100/10001.txt", kOld}, {"lib/200/10001.txt", kOld}},
       {"-o", "out", "lib/100", "lib/200"}, 0,
       {"2 converted, 0 skipped, 0 failed"}, 1,
       {"out/100/10001.exf", "out/200/10001.exf"}, {"out/10001.exf"}},
      {"-o with one folder: its tree straight below DIR", kLib,
       {"-o", "out", "lib"}, 0, {"3 converted"}, 1,
       {"out/100/10001.exf", "out/200/20001.exf"}, {"out/lib"}},
      {"-o naming a file: one usage error before any work",
       {{"taken", "a file"}, {"lib/10001.txt", kOld}, {"lib/10002.txt", kOld}},
       {"-o", "taken", "lib"}, 2,
       {"--output-dir: cannot be the output folder, it is not a folder: taken",
        "Run with --help"}, 2, {}, {"lib/10001.exf"}},
      {"an empty -o is a usage error", kLib, {"-o", "", "lib"}, 2,
       {"--output-dir: an empty name is no folder"}, 2, {},
       {"lib/100/10001.exf"}},
      {"an empty --date is a usage error", kLib, {"--date", "", "lib"}, 2,
       {"--date: not a date of the form YYYY-MM-DD: \"\""}, 2, {},
       {"lib/100/10001.exf"}},
      {"an empty --word-forms-file is a usage error", kLib,
       {"--word-forms-file", "", "lib"}, 2,
       {"--word-forms-file: an empty name is no file"}, 2, {},
       {"lib/100/10001.exf"}},
      {"-j 08 is eight", kLib, {"-j", "08", "lib"}, 0, {"3 converted"}, 1,
       kLibOutputs},
      {"-j 0x10 is a usage error", kLib, {"-j", "0x10", "lib"}, 2,
       {"--jobs: not a whole number from 1 to 1024 in decimal digits: "
        "\"0x10\""}, 2, {}, {"lib/100/10001.exf"}},
      {"an output name at the system's limit is made",
       {{kLongestName, kOld}}, {kLongestName}, 0, {"1 converted"}, 1,
       {kLongestOutput}},
      // Interruptions and the process's own streams.
      {"-v to a full device: one failure, every file converted", kLib,
       {"-v", "lib"}, 1,
       {"cannot write the list of converted files (No space left on device): "
        "standard output", "3 converted, 0 skipped, 0 failed"}, 2,
       kLibOutputs, {}, output_to("/dev/full")},
      {"-v to a pipe whose reader has gone: ends quietly", kLib,
       {"-v", "-j", "1", "lib"}, -SIGPIPE, {}, 0, {}, {}, closed_pipe()},
      {"a process limit: the threads started convert every file", kLib,
       {"-j", "8", "lib"}, 0, {"3 converted, 0 skipped, 0 failed"}, 1,
       kLibOutputs, {}, thread_limited()},
      {"a closed standard output: no -v line in any output", kLib,
       {"-v", "lib"}, 0, {}, -1, kLibOutputs, {}, closing(1)},
      {"a closed standard error: no report in any output", mixed_lib(),
       {"-j", "4", "lib"}, 1, {}, -1, mixed_outputs(), {"lib/10001.exf"},
       closing(2)},
      {"a closed standard input at the prompt", {{"10001.txt", kOld}}, {}, 1,
       {"console input ended: standard input"}, 1, {}, {"10001.exf"},
       closing(0), {}, {}, {}, "10001\n"},
      {"SIGINT to a batch: its temporary files go, the old output stays",
       {{"10008.txt", kBig}, {"10009.txt", kBig}, {"10009.exf", "old"}},
       {"-j", "2", "10008.txt", "10009.txt"}, -SIGINT, {}, -1, {},
       {"10008.exf"}, interrupted(SIGINT, "10009.exf.part-")},
      {"SIGTERM to a batch: outputs complete before it stay complete",
       {{"10001.txt", kOld}, {"10009.txt", kBig}},
       {"-j", "1", "10001.txt", "10009.txt"}, -SIGTERM, {}, -1,
       {"10001.exf"}, {"10009.exf"}, interrupted(SIGTERM, "10009.exf.part-")},
      {"SIGHUP to the dialogue: its temporary file goes",
       {{"10009.txt", kBig}, {"10009.exf", "old"}}, {}, -SIGHUP, {}, -1, {},
       {}, interrupted(SIGHUP, "10009.exf.part-"), {}, {}, {}, "10009\n"},
      {"SIGINT to the dialogue: its temporary file goes",
       {{"10009.txt", kBig}}, {}, -SIGINT, {}, -1, {}, {"10009.exf"},
       interrupted(SIGINT, "10009.exf.part-"), {}, {}, {}, "10009\n"},
  };
  // clang-format on
}

/// Makes `levels` folders of 200-character names below `root`, deeper than
/// a path may be long, with a file to convert at the bottom; folders are
/// made through descriptors, since their paths are too long to name.
void make_deep_tree(const fs::path& root, int levels) {
  const std::string name(200, 'd');
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    ::mkdirat(fd, name.c_str(), 0755);
    const int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
  }
  ASSERT_GE(fd, 0);
  const int file = ::openat(fd, "10001.txt", O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, kOld, sizeof kOld - 1),
            static_cast<ssize_t>(sizeof kOld - 1));
  ::close(file);
  ::close(fd);
}

/// Removes what make_deep_tree made, from the bottom up.
void remove_deep_tree(const fs::path& root, int levels) {
  const std::string name(200, 'd');
  std::vector<int> fds{::open(root.c_str(), O_RDONLY | O_DIRECTORY)};
  for (int i = 0; i < levels && fds.back() >= 0; ++i) {
    fds.push_back(::openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
  }
  if (fds.back() >= 0) {
    ::unlinkat(fds.back(), "10001.txt", 0);
    ::unlinkat(fds.back(), "10001.exf", 0);
  }
  for (std::size_t i = fds.size() - 1; i > 0; --i) {
    ::close(fds[i]);
    if (fds[i - 1] >= 0) ::unlinkat(fds[i - 1], name.c_str(), AT_REMOVEDIR);
  }
  if (fds.front() >= 0) ::close(fds.front());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(Library, NothingIsLostWithoutAWord) {
  constexpr int kDeepLevels = 25;  // 25 times 201 characters: over 4096
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.label);
    if (row.options.unprivileged && ::geteuid() != 0) {
      continue;  // permission bits do not stop the only user who may run it
    }
    TempDirectory work;
    ASSERT_FALSE(work.path().empty());
    const fs::path& dir = work.path();
    std::map<std::string, std::string> inputs;
    for (const auto& [name, bytes] : row.files) {
      inputs[name] = with_accession(bytes == kBig ? big_input() : bytes, name);
      fs::create_directories((dir / name).parent_path());
      write_file(dir / name, inputs[name]);
    }
    for (const auto& [link, target] : row.links) {
      fs::create_directories((dir / link).parent_path());
      fs::create_symlink(target, dir / link);
    }
    for (const std::string& fifo : row.fifos) {
      ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0644), 0) << fifo;
    }
    if (row.deep) make_deep_tree(dir / "lib", kDeepLevels);
    if (row.options.unprivileged) {
      // The ordinary user may write everywhere but where a mode forbids.
      for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::all);
      }
      fs::permissions(dir, fs::perms::all);
    }
    for (const auto& [folder, mode] : row.modes) {
      ::chmod((dir / folder).c_str(), static_cast<mode_t>(mode));
    }

    RunOptions options = row.options;
    options.arguments = row.arguments;
    const RunResult run =
        run_executable(kChangeCaseExe, dir, row.typed, options);
    for (const auto& [folder, mode] : row.modes) {
      ::chmod((dir / folder).c_str(), 0755);
    }

    if (row.status < 0) {
      EXPECT_FALSE(run.exited) << run.err;
      EXPECT_EQ(run.signal, -row.status) << run.err;
      if (row.options.signal != 0) {
        EXPECT_TRUE(run.stopped_early) << "the run ended before the signal";
      }
    } else {
      // Not ASSERT: the rows after this one must still run.
      EXPECT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.err;
      EXPECT_EQ(run.status, row.status) << run.err;
    }
    // Every line is the tool's own, ended by a line feed alone.
    const std::vector<std::string> lines = lines_of(run.err);
    for (const std::string& line : lines) {
      EXPECT_TRUE(line.rfind("change_case: ", 0) == 0 ||
                  line == "Run with --help for more information.")
          << line;
      EXPECT_TRUE(line.empty() || line.back() != '\r') << line;
    }
    if (row.err_lines >= 0) {
      EXPECT_EQ(lines.size(), static_cast<std::size_t>(row.err_lines))
          << run.err;
    }
    for (const std::string& text : row.err) {
      EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    if (row.out_lines >= 0) {
      EXPECT_EQ(lines_of(run.out).size(),
                static_cast<std::size_t>(row.out_lines))
          << run.out;
    }

    for (const auto& [name, bytes] : inputs) {
      EXPECT_TRUE(read_file(dir / name) == bytes) << name << " was changed";
    }
    for (const std::string& name : row.made) {
      const std::string output = read_file(dir / name);
      // Complete, and nothing but records in it.
      EXPECT_NE(output.find("ENDENTRY"), std::string::npos) << name;
      EXPECT_EQ(output.find("change_case"), std::string::npos) << name;
      EXPECT_EQ(output.find(" -> "), std::string::npos) << name;
    }
    for (const std::string& name : row.not_made) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
    }
    if (row.deep) remove_deep_tree(dir / "lib", kDeepLevels);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename().string().find(".part-"),
                std::string::npos)
          << "a temporary file is left: " << entry.path();
    }
  }
}

TEST(Library, HelpFitsEightyColumnsAndEndsWithExamples) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  RunOptions options;
  options.arguments = {"--help"};
  const RunResult run =
      run_executable(kChangeCaseExe, work.path(), "", options);
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = lines_of(run.out);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 4], "Examples:") << run.out;
  for (std::size_t i = lines.size() - 3; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("  change_case ", 0), 0u) << lines[i];
  }
}

}  // namespace
}  // namespace exfor::testkit
