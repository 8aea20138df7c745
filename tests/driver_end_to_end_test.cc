// The built executable run in a temporary directory with a scripted
// standard input: console bytes, error output, exit status and the files it
// leaves.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "test_paths.h"
#include "testing/dialogue.h"

namespace exfor {
namespace {

namespace fs = std::filesystem;

const char kInput[] =
    "ENTRY            10001     850312\r\n"
    "SUBENT        10001001     850312\r\n"
    "BIB                  2          2\r\n"
    "TITLE      NEUTRON CAPTURE CROSS SECTION OF AU-197\r\n"
    "HISTORY    (850312C)\r\n"
    "ENDBIB               2\r\n"
    "DATA                 2          1\r\n"
    "EN         DATA\r\n"
    "MEV        MB\r\n"
    " 14.1       1.23\r\n"
    "ENDDATA              3\r\n"
    "ENDSUBENT            8\r\n"
    "ENDENTRY             1\r\n";

// A fresh directory whose path holds no ".", so that the first "." of a
// name built in it is the one of the typed name.
class TempDirectory {
 public:
  TempDirectory() {
    fs::path base = fs::temp_directory_path();
    if (base.string().find('.') != std::string::npos) base = "/tmp";
    std::string pattern = (base / "change_case_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot create a temporary directory in " << base;
      return;
    }
    path_ = fs::canonical(pattern);
  }
  ~TempDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> names_in(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

Date today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{static_cast<std::int16_t>(local.tm_year + 1900),
              static_cast<std::int16_t>(local.tm_mon + 1),
              static_cast<std::int16_t>(local.tm_mday)};
}

struct Outcome {
  int status = -1;
  std::string console, errors;
  Date before, after;  // the date around the run
};

// Runs the tool in `work` with `answers` on its standard input; the streams
// go through files in `streams`.
Outcome run_tool(const fs::path& work, const fs::path& streams,
                 const std::string& answers) {
  write_file(streams / "stdin", answers);
  std::string command = "cd '" + work.string() + "' && '" +
                        std::string(testing::kChangeCaseExe) + "' < '" +
                        (streams / "stdin").string() + "' > '" +
                        (streams / "stdout").string() + "' 2> '" +
                        (streams / "stderr").string() + "'";
  Outcome outcome;
  outcome.before = today();
  int status = std::system(command.c_str());
  outcome.after = today();
  if (status != -1 && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.console = read_file(streams / "stdout");
  outcome.errors = read_file(streams / "stderr");
  return outcome;
}

std::string eight_digits(Date date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month,
                date.day);
  return text;
}

TEST(EndToEnd, AsksAgainForAMissingInputAndReplacesTheOldOutput) {
  TempDirectory work;
  TempDirectory streams;
  ASSERT_FALSE(work.path().empty());
  ASSERT_FALSE(streams.path().empty());
  write_file(work.path() / "10001.txt", kInput);
  write_file(work.path() / "10001.exf", "an old output\r\n");

  // First a name that does not exist, then one that does.
  Outcome run = run_tool(work.path(), streams.path(), "10001.old\n10001.txt\n");

  const std::string missing = (work.path() / "10001.old").string();
  ASSERT_LE(missing.size(), 80u) << "the message layout below needs it";
  const std::string dialogue =
      " file name:\r\n" + testing::does_not_exist_lines(missing);
  std::string expected_before = testing::number_lines(run.before) + dialogue;
  std::string expected_after = testing::number_lines(run.after) + dialogue;
  std::string start = run.console.substr(0, expected_before.size());
  EXPECT_TRUE(start == expected_before || start == expected_after)
      << run.console;

  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(names_in(work.path()),
            (std::set<std::string>{"10001.txt", "10001.exf"}));
  EXPECT_EQ(read_file(work.path() / "10001.txt"), kInput);

  // The output is the converted file: a new ENTRY record with the accession
  // number and the date of the run, lines ending in CR LF.
  std::string output = read_file(work.path() / "10001.exf");
  EXPECT_EQ(output.find("an old output"), std::string::npos);
  std::string first_line = output.substr(0, output.find("\r\n"));
  EXPECT_EQ(first_line.rfind("ENTRY", 0), 0u) << first_line;
  EXPECT_NE(first_line.find("10001"), std::string::npos) << first_line;
  EXPECT_TRUE(first_line.find(eight_digits(run.before)) != std::string::npos ||
              first_line.find(eight_digits(run.after)) != std::string::npos)
      << first_line;
  EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
}

TEST(EndToEnd, ADirectoryAtTheOutputNameEndsWithAnErrorReport) {
  TempDirectory work;
  TempDirectory streams;
  ASSERT_FALSE(work.path().empty());
  ASSERT_FALSE(streams.path().empty());
  write_file(work.path() / "10001.txt", kInput);
  fs::create_directory(work.path() / "10001.exf");

  Outcome run = run_tool(work.path(), streams.path(), "10001\n");

  EXPECT_EQ(run.status, 1);
  const std::string output = (work.path() / "10001.exf").string();
  EXPECT_EQ(run.errors.rfind("change_case: ", 0), 0u) << run.errors;
  EXPECT_NE(run.errors.find(output + "\r\n"), std::string::npos) << run.errors;
  ASSERT_GE(run.console.size(), 13u);
  EXPECT_EQ(run.console.substr(run.console.size() - 13), " file name:\r\n");
  EXPECT_TRUE(fs::is_directory(output));
  EXPECT_EQ(read_file(work.path() / "10001.txt"), kInput);
}

TEST(EndToEnd, TheEndOfStandardInputEndsWithAnErrorReport) {
  TempDirectory work;
  TempDirectory streams;
  ASSERT_FALSE(work.path().empty());
  ASSERT_FALSE(streams.path().empty());

  Outcome run = run_tool(work.path(), streams.path(), "");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors.rfind("change_case: ", 0), 0u) << run.errors;
  EXPECT_TRUE(names_in(work.path()).empty());
}

}  // namespace
}  // namespace exfor

#endif  // _WIN32
