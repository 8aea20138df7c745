// The built executable converts the bundled example exactly as the pass does
// in memory with the same date and accession number.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver_pass_helpers.h"
#include "test_paths.h"

namespace exfor::testing {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Date today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{static_cast<std::int16_t>(local.tm_year + 1900),
              static_cast<std::int16_t>(local.tm_mon + 1),
              static_cast<std::int16_t>(local.tm_mday)};
}

TEST(PassExampleTest, ExecutableConvertsTheBundledExample) {
  // A directory name without ".", so that the typed name's "." comes first.
  std::string pattern = "/tmp/change_case_example_XXXXXX";
  ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
  const fs::path work(pattern);
  const fs::path example = fs::path(kFixtureDir).parent_path().parent_path() /
                           "examples" / "10001.txt";
  fs::copy_file(example, work / "10001.txt");
  std::ofstream(work / "answer") << "10001\n";

  const Date before = today();
  const std::string command = "cd '" + work.string() + "' && '" +
                              std::string(kChangeCaseExe) +
                              "' < answer > console 2> errors";
  const int status = std::system(command.c_str());
  const Date after = today();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_EQ("", read_file(work / "errors"));

  const std::string input = read_file(example);
  EXPECT_EQ(input, read_file(work / "10001.txt"));
  const std::string output = read_file(work / "10001.exf");
  const PassRun expected = run_pass(input, {}, "10001", before);
  const PassRun expected_after = run_pass(input, {}, "10001", after);
  EXPECT_TRUE(output == expected.output || output == expected_after.output)
      << output;
  // The console ends with the echo of the pass.
  const std::string console = read_file(work / "console");
  ASSERT_GE(console.size(), expected.console.size());
  EXPECT_EQ(expected.console,
            console.substr(console.size() - expected.console.size()));
  fs::remove_all(work);
}

}  // namespace
}  // namespace exfor::testing

#endif  // _WIN32
