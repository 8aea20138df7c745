// The built executable converts the bundled example exactly as the pass does
// in memory with the same date and accession number.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_paths.h"
#include "testing/files.h"
#include "testing/pass_run.h"
#include "testing/run_executable.h"

namespace exfor::testing {
namespace {

namespace fs = std::filesystem;

TEST(PassExampleTest, ExecutableConvertsTheBundledExample) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  const fs::path example = fs::path(kFixtureDir).parent_path().parent_path() /
                           "examples" / "10001.txt";
  fs::copy_file(example, work.path() / "10001.txt");

  const Date before = today();
  const RunResult run = run_executable(kChangeCaseExe, work.path(), "10001\n");
  const Date after = today();
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);

  const std::string input = read_file(example);
  EXPECT_EQ(input, read_file(work.path() / "10001.txt"));
  const std::string output = read_file(work.path() / "10001.exf");
  const PassRun expected = run_pass(input, {}, "10001", before);
  const PassRun expected_after = run_pass(input, {}, "10001", after);
  EXPECT_TRUE(output == expected.output || output == expected_after.output)
      << output;
  // The console ends with the echo of the pass.
  const std::string& console = run.out;
  ASSERT_GE(console.size(), expected.console.size());
  EXPECT_EQ(expected.console,
            console.substr(console.size() - expected.console.size()));
}

}  // namespace
}  // namespace exfor::testing

#endif  // _WIN32
