// A typical entry through the whole pass, compared byte for byte with the
// expected output file and console echo.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "driver/change_case.h"
#include "test_paths.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"
#include "testing/files.h"
#include "testing/pass_run.h"

namespace exfor::testing {
namespace {

/// The bytes of a file in the test fixtures.
std::string read_fixture(const std::string& name) {
  return read_file(std::filesystem::path(kFixtureDir) / name);
}

// Two subentries: the first with TITLE and its two continuation records,
// AUTHOR, a generic keyword, REFERENCE, HISTORY with a continuation record,
// then COMMON and DATA copied; the second renumbered and converted without a
// stamp, its data copied, and the input's own ENDENTRY kept as the only one.
TEST(PassRoadTest, TypicalEntryGivesExpectedFileAndEcho) {
  const PassRun run = run_pass(read_fixture("pass_road.txt"));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(read_fixture("pass_road.exf"), run.output);
  EXPECT_EQ(read_fixture("pass_road.console"), run.console);
}

// The same entry through the whole tool on the fake platform: the start-up
// dialogue, then the echo of the pass; the input is left as it was.
TEST(PassRoadTest, TypicalEntryThroughTheWholeTool) {
  const Date date{2026, 7, 3};
  FakePlatform platform(date, std::string("/w"), PathStyle::posix, "12345\n");
  platform.add_file("/w/12345.txt", read_fixture("pass_road.txt"));
  EXPECT_EQ(0, CONV_MAIN(platform));
  EXPECT_EQ("", platform.error_text());
  EXPECT_EQ(number_lines(date) + " file name:\r\n" +
                read_fixture("pass_road.console"),
            platform.console_text());
  EXPECT_EQ(read_fixture("pass_road.exf"), platform.files().at("/w/12345.exf"));
  EXPECT_EQ(read_fixture("pass_road.txt"), platform.files().at("/w/12345.txt"));
  EXPECT_TRUE(platform.all_created_closed());
}

// A fake platform whose created files fail after a number of bytes.
class FullDiskPlatform : public FakePlatform {
 public:
  FullDiskPlatform(std::string typed, std::size_t limit)
      : FakePlatform(Date{2026, 7, 3}, std::string("/w"), PathStyle::posix,
                     std::move(typed)),
        limit_(limit) {}
  std::unique_ptr<ByteSink> create_new(const std::string& name,
                                       std::string& reason) override {
    std::unique_ptr<ByteSink> sink = FakePlatform::create_new(name, reason);
    if (!sink) return sink;
    return std::make_unique<ForwardingSink>(std::move(sink), limit_);
  }

 private:
  std::size_t limit_;
};

TEST(PassRoadTest, WriteErrorDuringTheConversionIsReportedWithStatus1) {
  std::string input = input_lines({"ENTRY", "SUBENT", "BIB", "ENDBIB", "DATA"});
  for (int i = 0; i < 40000; ++i) input += " 1.0        2.0        3.0\n";
  const PassRun complete = run_pass(input);
  ASSERT_FALSE(complete.failure);

  FullDiskPlatform platform("12345\n", 300000);
  platform.add_file("/w/12345.txt", input);
  EXPECT_EQ(1, CONV_MAIN(platform));
  const std::string& report = platform.error_text();
  EXPECT_EQ(0u, report.rfind("change_case: ", 0)) << report;
  EXPECT_NE(std::string::npos, report.find("/w/12345.exf")) << report;
  EXPECT_EQ(input, platform.files().at("/w/12345.txt"));
  // What was written stays; no ENDENTRY record closes the cut output.
  const std::string& output = platform.files().at("/w/12345.exf");
  EXPECT_LE(output.size(), 300000u);
  EXPECT_EQ(complete.output.substr(0, output.size()), output);
  EXPECT_EQ(std::string::npos, output.find("ENDENTRY"));
}

}  // namespace
}  // namespace exfor::testing
