// Bad input through the real executable: each case runs change_case in a
// fresh directory with a scripted standard input and checks the exit status,
// the error report, that nothing crashed, that the input file is untouched
// and what stands at the output name afterwards.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_paths.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testing {
namespace {

namespace fs = std::filesystem;

// What must stand at the output name after the run.
enum class Output {
  none,       // nothing: the tool refused before it created the file
  directory,  // the directory that stood there, left as it was
  file,       // a file with exactly `output` (see below)
};

struct BadInputCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::vector<std::string> directories;
  std::string typed;  // the whole standard input; "<DIR>" is the directory
  int exit_status;
  // A text the error report must name; empty: standard error stays empty.
  std::string names;
  std::string output_name;
  Output output;
  // For Output::file: the expected bytes, where "<ENTRY>" stands for the
  // new ENTRY record of accession number 12345 and the day of the run, and
  // "<DATE>" for that day's eight digits.
  std::string output_text = {};
  std::string shown = {};  // a text that standard output must hold
};

constexpr char kEntry[] = "<ENTRY>";
constexpr std::string_view kDate = "<DATE>";

// "ENTRY     C      12345   " followed by the eight digits of a date.
bool is_new_entry_line(const std::string& line) {
  const std::string head = "ENTRY     C      12345   ";
  if (line.size() != head.size() + 8 ||
      line.compare(0, head.size(), head) != 0) {
    return false;
  }
  for (std::size_t c = head.size(); c < line.size(); ++c) {
    if (line[c] < '0' || line[c] > '9') return false;
  }
  return true;
}

const std::string kOldEntry =
    "ENTRY            12345     970315\r\n"
    "SUBENT        12345001     970315\r\n";

std::vector<BadInputCase> bad_input_cases() {
  const std::string long_line(81, 'X');
  // Bytes that are ordinary characters in lines of at most 80: code 0, a
  // lone carriage return, code 26 beside other bytes, high bytes, and a
  // last line without a line feed.
  const std::string garbage_lines[] = {
      std::string("\0\x01\xff\xfe\x7f", 5),
      std::string(13, '\0'),
      std::string("\x1a\0", 2),
      std::string("\x80\r\x81", 3),
      std::string(80, '\xee'),
      std::string("\xff", 1),
  };
  std::string garbage, garbage_converted = kEntry;
  for (const std::string& line : garbage_lines) {
    garbage += line + "\n";
    garbage_converted += line + "\r\n";
  }
  garbage.pop_back();  // the last line has no line feed
  garbage_converted += "ENDENTRY\r\n";

  const std::vector<std::pair<std::string, std::string>> entry = {
      {"12345.txt", kOldEntry}};
  // clang-format off
  return {
      {"closed standard input at the first prompt", entry, {}, "", 1,
       "standard input", "12345.exf", Output::none, "", " file name:"},
      {"a line of only code 26 at the first prompt", entry, {}, "\x1a\n", 1,
       "standard input", "12345.exf", Output::none, "", " file name:"},
      {"a name that never exists, then standard input ends", entry, {},
       "99999\n", 1, "standard input", "99999.exf", Output::none, "",
       "does not exist"},
      {"a name that never exists, then a line of only code 26", entry, {},
       "99999\r\n88888\r\n\x1a\r\n", 1, "standard input", "99999.exf",
       Output::none, "", "does not exist"},
      {"an input name that is a directory", {}, {"12345.txt"}, "12345\n", 1,
       "standard input", "12345.exf", Output::none, "", "does not exist"},
      {"a directory where the output file should be", entry, {"12345.exf"},
       "12345\n", 1, "12345.exf", "12345.exf", Output::directory},
      {"an input name ending in .exf", {{"12345.exf", kOldEntry}}, {},
       "12345.exf\n", 1, "12345.exf", "12345.exf", Output::file, kOldEntry},
      // The first "." of the whole name counts: this complete name reaches
      // the file, but only "/" stands before its first ".".
      {"fewer than five characters before the first dot",
       {{"1234.txt", kOldEntry}}, {}, "/.<DIR>/1234.txt\n", 1, "1234.txt",
       "1234.exf", Output::none},
      {"an input line of 81 characters",
       {{"12345.txt", kOldEntry + long_line + "\r\nTITLE      NOT READ\r\n"}},
       {}, "12345\n", 1, "12345.txt, line 3", "12345.exf", Output::file,
       std::string(kEntry) + "SUBENT    C   12345001   <DATE>\r\n"},
      {"a line of 200 characters without a line end",
       {{"12345.txt", std::string(200, '\0')}}, {}, "12345\n", 1,
       "12345.txt, line 1", "12345.exf", Output::file, ""},
      {"binary garbage with code 0 in lines of at most 80",
       {{"12345.txt", garbage}}, {}, "12345\n", 0, "", "12345.exf",
       Output::file, garbage_converted},
      {"an empty file", {{"12345.txt", ""}}, {}, "12345\n", 0, "",
       "12345.exf", Output::file, "ENDENTRY\r\n"},
      {"a file of only a code-26 line", {{"12345.txt", "\x1a\r\nENTRY\r\n"}},
       {}, "12345\n", 0, "", "12345.exf", Output::file, "ENDENTRY\r\n"},
  };
  // clang-format on
}

TEST(DriverBadInputTest, RefusesOrConvertsSafely) {
  for (const BadInputCase& c : bad_input_cases()) {
    SCOPED_TRACE(c.label);
    TempDirectory scratch;
    ASSERT_FALSE(scratch.path().empty());
    const fs::path& dir = scratch.path();
    for (const auto& [name, text] : c.files) write_file(dir / name, text);
    for (const std::string& name : c.directories)
      fs::create_directory(dir / name);

    std::string typed = c.typed;
    if (std::size_t at = typed.find("<DIR>"); at != std::string::npos) {
      typed.replace(at, 5, dir.string());
    }
    const RunResult run = run_executable(kChangeCaseExe, dir, typed);

    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n"
                            << run.err;
    EXPECT_EQ(run.status, c.exit_status) << run.err;
    if (c.names.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      // One report, naming the file or the console concerned.
      EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
      EXPECT_EQ(run.err.compare(0, 13, "change_case: "), 0) << run.err;
      EXPECT_EQ(run.err.find("\r\n"), run.err.size() - 2) << run.err;
    }
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;

    for (const auto& [name, text] : c.files) {
      EXPECT_EQ(read_file(dir / name), text) << name << " was changed";
    }
    for (const std::string& name : c.directories) {
      EXPECT_TRUE(fs::is_directory(dir / name)) << name;
      EXPECT_TRUE(fs::is_empty(dir / name)) << name;
    }

    const fs::path output = dir / c.output_name;
    switch (c.output) {
      case Output::none:
        EXPECT_FALSE(fs::exists(fs::symlink_status(output))) << output;
        EXPECT_FALSE(fs::exists(fs::symlink_status("/.exf")));
        break;
      case Output::directory:
        EXPECT_TRUE(fs::is_directory(output)) << output;
        break;
      case Output::file: {
        ASSERT_TRUE(fs::is_regular_file(output)) << output;
        std::string text = read_file(output);
        std::string expected = c.output_text;
        if (expected.compare(0, sizeof kEntry - 1, kEntry) == 0) {
          const std::size_t end = text.find("\r\n");
          ASSERT_NE(end, std::string::npos) << text;
          EXPECT_TRUE(is_new_entry_line(text.substr(0, end))) << text;
          const std::string date = text.substr(end - 8, 8);
          text.erase(0, end + 2);
          expected.erase(0, sizeof kEntry - 1);
          for (std::size_t at = expected.find(kDate); at != std::string::npos;
               at = expected.find(kDate)) {
            expected.replace(at, kDate.size(), date);
          }
        }
        EXPECT_EQ(text, expected);
        break;
      }
    }
    // Nothing else was left behind: only the files and directories of the
    // case and, where one is expected, the output file.
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
      (void)entry;
      ++entries;
    }
    std::size_t expected_entries = c.files.size() + c.directories.size();
    if (c.output == Output::file && c.files.front().first != c.output_name) {
      ++expected_entries;
    }
    EXPECT_EQ(entries, expected_entries);
  }
}

}  // namespace
}  // namespace exfor::testing

#endif  // _WIN32
