// Bad input and unusual names and folders through the real executable: each
// case runs change_case in a fresh directory with a scripted standard input
// and checks the exit status, the error report, that nothing crashed, that
// every input file is untouched, what stands at the output name afterwards
// and that nothing else was left behind (no temporary file).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "test_paths.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

// What must stand at the output name after the run.
enum class Output {
  none,       // nothing: the tool refused before it created the file
  directory,  // the directory that stood there, left as it was
  file,       // a file with exactly `output` (see below)
  link,       // the link that stood there, left as it was
};

struct BadInputCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::vector<std::string> directories;
  // The whole standard input; "<DIR>" stands for the case's directory, here
  // and in `names`.
  std::string typed;
  int exit_status;
  // A text the error report must name; empty: standard error stays empty.
  std::string names;
  std::string output_name;
  Output output;
  // For Output::file: the expected bytes, where "<ENTRY>" stands for the
  // new ENTRY record of accession number 12345 and the day of the run, and
  // "<DATE>" for that day's eight digits.
  std::string output_text = {};
  std::string shown = " file name:";  // a text that standard output holds
  std::string run_in = {};            // the folder to run in, below the case's
  RunOptions options = {};
  // name, target: symbolic links made before the run.
  std::vector<std::pair<std::string, std::string>> links = {};
  int input_mode = -1;  // when not -1, the mode of the first file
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
  const std::string new_subent = "SUBENT    C   12345001   <DATE>\r\n";
  // A large input: 2 MB of data records, and an echo that fills any pipe.
  std::string large = kOldEntry + "BIB\r\n";
  for (int i = 0; i < 5000; ++i) large += "REFERENCE  (J,PR,1,2,56)\r\n";
  large += "ENDBIB\r\n";
  while (large.size() < 2000000) large += " 1.0        2.0        3.0\r\n";
  RunOptions small_disk;
  small_disk.file_size_limit = 1000000;
  RunOptions killed;
  killed.kill_when_name_starts = "12345.exf.";
  RunOptions gone;
  gone.remove_directory = true;
  const RunOptions usual;
  RunOptions unprivileged;
  unprivileged.unprivileged = true;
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
      {"an input name that is a directory: the reason is told", {},
       {"12345.txt"}, "12345\n", 1, "(Is a directory): <DIR>/12345.txt", "12345.exf",
       Output::none, "", "does not exist"},
      {"a directory where the output file should be", entry, {"12345.exf"},
       "12345\n", 1, "12345.exf", "12345.exf", Output::directory},
      {"an input name ending in .exf", {{"12345.exf", kOldEntry}}, {},
       "12345.exf\n", 1, "12345.exf", "12345.exf", Output::file, kOldEntry},
      // Only "/" stands before the first "." of the file-name part.
      {"fewer than five characters before the first dot",
       {{"1234.txt", kOldEntry}}, {}, "<DIR>/1234.txt\n", 1, "1234.txt",
       "1234.exf", Output::none},
      {"an input line of 81 characters: the old output stays",
       {{"12345.txt", kOldEntry + long_line + "\r\nTITLE      NOT READ\r\n"},
        {"12345.exf", "old output"}},
       {}, "12345\n", 1, "12345.txt, line 3", "12345.exf", Output::file,
       "old output"},
      {"a line of 200 characters without a line end",
       {{"12345.txt", std::string(200, '\0')}}, {}, "12345\n", 1,
       "12345.txt, line 1", "12345.exf", Output::none},
      {"binary garbage with code 0 in lines of at most 80",
       {{"12345.txt", garbage}}, {}, "12345\n", 0, "", "12345.exf",
       Output::file, garbage_converted},
      {"an empty file", {{"12345.txt", ""}}, {}, "12345\n", 0, "",
       "12345.exf", Output::file, "ENDENTRY\r\n"},
      {"a file of only a code-26 line and empty lines",
       {{"12345.txt", "\x1a\r\n\r\n\x1a"}}, {}, "12345\n", 0, "",
       "12345.exf", Output::file, "ENDENTRY\r\n"},
      {"text after code 26", {{"12345.txt", kOldEntry + "\x1a\r\nENDENTRY\r\n"}},
       {}, "12345\n", 1, "(code 26): <DIR>/12345.txt, line 3", "12345.exf",
       Output::none},
      {"a dot in a folder: output and accession from the file-name part",
       {{"j.smith/exfor/12345.txt", kOldEntry}}, {"j.smith", "j.smith/exfor"},
       "12345\n", 0, "", "j.smith/exfor/12345.exf", Output::file,
       std::string(kEntry) + new_subent + "ENDENTRY\r\n", " file name:",
       "j.smith/exfor"},
      {"a name typed with ./", entry, {}, "./12345\n", 0, "", "12345.exf",
       Output::file, std::string(kEntry) + new_subent + "ENDENTRY\r\n"},
      {"a name typed with ../", {{"12345.txt", kOldEntry}}, {"work"},
       "../12345.txt\n", 0, "", "12345.exf", Output::file,
       std::string(kEntry) + new_subent + "ENDENTRY\r\n", " file name:",
       "work"},
      {"a typo, then the right name: the accession of the converted file",
       entry, {}, "12399\n12345\n", 0, "", "12345.exf", Output::file,
       std::string(kEntry) + new_subent + "ENDENTRY\r\n", "does not exist"},
      {"a removed current folder: a relative name stays relative", entry,
       {"gone"}, "\n12345\n<DIR>/12345\n", 0, "", "12345.exf", Output::file,
       std::string(kEntry) + new_subent + "ENDENTRY\r\n",
       " 12345.txt" + std::string(70, ' ') + "\r\n", "gone", gone},
      {"an unreadable input: the reason is told, nothing is created", entry,
       {}, "12345\n", 1, "(Permission denied): <DIR>/12345.txt", "12345.exf",
       Output::none, "", "does not exist", "", unprivileged, {}, 0},
      {"an over-long typed line", entry, {}, std::string(40000, '\0'), 1,
       "typed name longer than 32767 characters", "12345.exf", Output::none},
      {"a link to a folder at the output name", entry, {"keep"}, "12345\n", 1,
       "12345.exf", "12345.exf", Output::link, "", " file name:", "", usual,
       {{"12345.exf", "keep"}}},
      {"a private input gives a private output", entry, {}, "12345\n", 0, "",
       "12345.exf", Output::file,
       std::string(kEntry) + new_subent + "ENDENTRY\r\n", " file name:", "",
       usual, {}, 0600},
      {"a write failure in the middle of a large file",
       {{"12345.txt", large}, {"12345.exf", "old output"}}, {}, "12345\n", 1,
       "cannot write output file (File too large): ", "12345.exf",
       Output::file, "old output", " file name:", "", small_disk},
      {"a kill in the middle of a large file",
       {{"12345.txt", large}, {"12345.exf", "old output"}}, {}, "12345\n", -1,
       "", "12345.exf", Output::file, "old output", "", "", killed},
  };
  // clang-format on
}

// Every name below `dir`, folders and links included, relative to it.
std::set<std::string> names_below(const fs::path& dir) {
  std::set<std::string> names;
  for (auto it = fs::recursive_directory_iterator(dir);
       it != fs::recursive_directory_iterator(); ++it) {
    names.insert(it->path().lexically_relative(dir).string());
  }
  return names;
}

TEST(DriverBadInputTest, RefusesOrConvertsSafely) {
  const mode_t umask_bits = ::umask(0);
  ::umask(umask_bits);
  for (const BadInputCase& c : bad_input_cases()) {
    SCOPED_TRACE(c.label);
    TempDirectory scratch;
    ASSERT_FALSE(scratch.path().empty());
    const fs::path& dir = scratch.path();
    for (const std::string& name : c.directories)
      fs::create_directory(dir / name);
    for (const auto& [name, text] : c.files) write_file(dir / name, text);
    for (const auto& [name, target] : c.links) {
      fs::create_directory_symlink(target, dir / name);
    }
    const fs::path first_file =
        c.files.empty() ? fs::path() : dir / c.files.front().first;
    if (c.input_mode >= 0) {
      ::chmod(first_file.c_str(), static_cast<mode_t>(c.input_mode));
    }
    // The ordinary user of an unprivileged run may enter the folder, so
    // that only the input's own bits can refuse it.
    if (c.options.unprivileged) ::chmod(dir.c_str(), 0755);

    const auto with_dir = [&dir](std::string text) {
      if (std::size_t at = text.find("<DIR>"); at != std::string::npos) {
        text.replace(at, 5, dir.string());
      }
      return text;
    };
    const RunResult run = run_executable(kChangeCaseExe, dir / c.run_in,
                                         with_dir(c.typed), c.options);
    // Readable again for the comparison below.
    if (c.input_mode >= 0) ::chmod(first_file.c_str(), 0600);

    if (c.exit_status < 0) {
      EXPECT_EQ(run.signal, SIGKILL);
    } else {
      ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n"
                              << run.err;
      EXPECT_EQ(run.status, c.exit_status) << run.err;
    }
    if (c.names.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      // Each report line names the failure, and one names the file or the
      // console concerned; the tool's own lines end in a line feed alone.
      EXPECT_NE(run.err.find(with_dir(c.names)), std::string::npos) << run.err;
      for (std::size_t at = 0; at < run.err.size();) {
        EXPECT_EQ(run.err.compare(at, 13, "change_case: "), 0) << run.err;
        const std::size_t end = run.err.find('\n', at);
        ASSERT_NE(end, std::string::npos) << run.err;
        EXPECT_NE(run.err[end - 1], '\r') << run.err;
        at = end + 1;
      }
    }
    if (!c.shown.empty()) {
      EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    }

    const fs::path output = dir / c.output_name;
    std::set<std::string> expected_names;
    for (const auto& [name, text] : c.files) {
      expected_names.insert(name);
      if (name != c.output_name) {
        EXPECT_EQ(read_file(dir / name), text) << name << " was changed";
      }
    }
    for (const std::string& name : c.directories) {
      if (c.options.remove_directory && name == c.run_in) continue;
      expected_names.insert(name);
      EXPECT_TRUE(fs::is_directory(dir / name)) << name;
    }
    for (const auto& link : c.links) expected_names.insert(link.first);

    switch (c.output) {
      case Output::none:
        EXPECT_FALSE(fs::exists(fs::symlink_status(output))) << output;
        break;
      case Output::directory:
        EXPECT_TRUE(fs::is_directory(output)) << output;
        break;
      case Output::link:
        EXPECT_TRUE(fs::is_symlink(output)) << output;
        break;
      case Output::file: {
        expected_names.insert(c.output_name);
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(output))) << output;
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
        if (c.input_mode >= 0) {
          struct stat info {};
          ASSERT_EQ(::stat(output.c_str(), &info), 0);
          EXPECT_EQ(info.st_mode & 0777,
                    static_cast<mode_t>(c.input_mode) & ~umask_bits);
        }
        break;
      }
    }
    // Nothing else was left behind; a killed run may leave its temporary.
    std::set<std::string> names = names_below(dir);
    if (c.exit_status < 0) {
      for (auto it = names.begin(); it != names.end();) {
        it = it->rfind(c.output_name + ".part-", 0) == 0 ? names.erase(it)
                                                         : std::next(it);
      }
    }
    EXPECT_EQ(names, expected_names);
  }
}

}  // namespace
}  // namespace exfor::testkit
