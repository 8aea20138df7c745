// A typical entry through the whole pass, compared byte for byte with the
// expected output file and console echo.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/change_case.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"
#include "testing/files.h"
#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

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
  EXPECT_FALSE(platform.exists("/w/12345.exf.part"));
}

// A disk that fills up in the middle of a large file: the error report
// carries the system's reason, the old output stays as it was and no
// temporary file is left.
TEST(PassRoadTest, WriteErrorDuringTheConversionKeepsTheOldOutput) {
  std::string input = input_lines({"ENTRY", "SUBENT", "BIB", "ENDBIB", "DATA"});
  for (int i = 0; i < 40000; ++i) input += " 1.0        2.0        3.0\n";

  FakePlatform platform(Date{2026, 7, 3}, std::string("/w"), PathStyle::posix,
                        "12345\n");
  platform.add_file("/w/12345.txt", input);
  platform.add_file("/w/12345.exf", "old output");
  platform.fill_disk_after(300000);
  EXPECT_EQ(1, CONV_MAIN(platform));
  EXPECT_EQ(
      "change_case: cannot write output file (No space left on device): "
      "/w/12345.exf\n",
      platform.error_text());
  EXPECT_EQ(input, platform.files().at("/w/12345.txt"));
  EXPECT_EQ("old output", platform.files().at("/w/12345.exf"));
  EXPECT_EQ(platform.temporaries(),
            std::vector<std::string>{"/w/12345.exf.part"});
  EXPECT_FALSE(platform.exists("/w/12345.exf.part"));
}

}  // namespace
}  // namespace exfor::testkit
