// The bundled example against its converted file, examples/10001.exf, which
// was worked out by hand from the conversion rules for 30 December 2026.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver/change_case.h"
#include "test_paths.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = fs::path(kExampleDir) / "10001.txt";
const fs::path kConverted = fs::path(kExampleDir) / "10001.exf";
constexpr Date kConvertedOn{2026, 12, 30};
const std::string kPrompt = " file name:\r\n";

struct ExampleRun {
  int status = -1;
  std::string console, error, input_after, output;
};

// The whole tool on the fake platform, on the day of the converted file.
ExampleRun run_on_fake_platform(const std::string& input) {
  FakePlatform platform(kConvertedOn, std::string("/w"), PathStyle::posix,
                        "10001\n");
  platform.add_file("/w/10001.txt", input);
  ExampleRun run;
  run.status = CONV_MAIN(platform);
  run.console = platform.console_text();
  run.error = platform.error_text();
  run.input_after = platform.files().at("/w/10001.txt");
  if (platform.exists("/w/10001.exf")) {
    run.output = platform.files().at("/w/10001.exf");
  }
  return run;
}

TEST(PassExampleTest, ConvertsTheBundledExampleIntoItsConvertedFile) {
  const std::string input = read_file(kExample);
  ASSERT_FALSE(input.empty());
  const ExampleRun run = run_on_fake_platform(input);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.error);
  EXPECT_EQ(read_file(kConverted), run.output);
  EXPECT_EQ(input, run.input_after);
  EXPECT_EQ(0u, run.console.rfind(number_lines(kConvertedOn) + kPrompt, 0));
}

#ifndef _WIN32
// The converted file with the day of a real run in place of its date.
std::string converted_on(Date date) {
  const std::string from = eight_digits(kConvertedOn);
  const std::string to = eight_digits(date);
  std::string text = read_file(kConverted);
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST(PassExampleTest, ExecutableConvertsTheBundledExample) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  fs::copy_file(kExample, work.path() / "10001.txt");

  const Date before = today();
  const RunResult run = run_executable(kChangeCaseExe, work.path(), "10001\n");
  const Date after = today();
  ASSERT_TRUE(run.exited);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(read_file(kExample), read_file(work.path() / "10001.txt"));
  const std::string output = read_file(work.path() / "10001.exf");
  EXPECT_TRUE(output == converted_on(before) || output == converted_on(after))
      << output;
  // The same dialogue and echo as on the fake platform, but for the date.
  const std::string fake_console =
      run_on_fake_platform(read_file(kExample)).console;
  const std::string echo =
      fake_console.substr((number_lines(kConvertedOn) + kPrompt).size());
  EXPECT_TRUE(run.out == number_lines(before) + kPrompt + echo ||
              run.out == number_lines(after) + kPrompt + echo)
      << run.out;
}
#endif  // _WIN32

}  // namespace
}  // namespace exfor::testkit
