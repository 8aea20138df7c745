// The built executable run in a temporary directory with a scripted
// standard input: console bytes, error output, exit status and the files it
// leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "test_paths.h"
#include "testing/dialogue.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

// The counts follow the lines: ENDBIB has 2 for TITLE and HISTORY, ENDDATA has 3 for two heading
// lines and one line of values. A line added to either section changes its count.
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

// Returns bare names, without descending into folders. The set makes comparisons independent of
// the order in which directory_iterator yields entries, which is unspecified.
std::set<std::string> names_in(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(EndToEnd, AsksAgainForAMissingInputAndReplacesTheOldOutput) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  write_file(work.path() / "10001.txt", kInput);
  // Old bytes under the output name let the test tell a replaced file from one left as it was.
  write_file(work.path() / "10001.exf", "an old output\r\n");

  // First a name that does not exist, then one that does.
  const Date before = today();
  const RunResult run =
      run_executable(kChangeCaseExe, work.path(), "10001.old\n10001.txt\n");
  // The date is read on both sides of the run because midnight may pass in between; the checks
  // below accept either day.
  const Date after = today();

  const std::string missing = (work.path() / "10001.old").string();
  ASSERT_LE(missing.size(), 80u) << "the message lines below needs it";
  const std::string dialogue =
      " file name:\r\n" + does_not_exist_lines(missing);
  std::string expected_before = number_lines(before) + dialogue;
  std::string expected_after = number_lines(after) + dialogue;
  // Both comparisons use the length of expected_before, so they rely on number_lines giving
  // equally long text for both dates. Output after the dialogue is not compared.
  std::string start = run.out.substr(0, expected_before.size());
  EXPECT_TRUE(start == expected_before || start == expected_after) << run.out;

  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  // Comparing the whole folder also catches a leftover temporary file or one created under the
  // missing name.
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
  EXPECT_TRUE(first_line.find(eight_digits(before)) != std::string::npos ||
              first_line.find(eight_digits(after)) != std::string::npos)
      << first_line;
  EXPECT_EQ(output.substr(output.size() - 2), "\r\n");
}

TEST(EndToEnd, ADirectoryAtTheOutputNameEndsWithAnErrorReport) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  write_file(work.path() / "10001.txt", kInput);
  // The input is valid, so the failure comes from the output side: a folder already holds the name
  // that the converted file needs.
  fs::create_directory(work.path() / "10001.exf");

  const RunResult run = run_executable(kChangeCaseExe, work.path(), "10001\n");

  EXPECT_EQ(run.status, 1);
  const std::string output = (work.path() / "10001.exf").string();
  EXPECT_EQ(run.err.rfind("change_case: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(output + "\n"), std::string::npos) << run.err;
  // The prompt is 13 bytes long; with less output, the subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(run.out.size(), 13u);
  EXPECT_EQ(run.out.substr(run.out.size() - 13), " file name:\r\n");
  EXPECT_TRUE(fs::is_directory(output));
  EXPECT_EQ(read_file(work.path() / "10001.txt"), kInput);
}

TEST(EndToEnd, TheEndOfStandardInputEndsWithAnErrorReport) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());

  const RunResult run = run_executable(kChangeCaseExe, work.path(), "");

  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("change_case: ", 0), 0u) << run.err;
  // The folder started empty, so a run that gets no file name must leave nothing behind.
  EXPECT_TRUE(names_in(work.path()).empty());
}

}  // namespace
}  // namespace exfor::testkit
