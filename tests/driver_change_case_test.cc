// CONV_MAIN on the fake platform: exit status, console bytes and the error
// report.
#include <gtest/gtest.h>

#include <string>

#include "driver/change_case.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testkit::FakePlatform;

// The first line holds the date that the tests give to FakePlatform, with year, month and day
// right-aligned in seven columns each, so a new date there needs new bytes here.
const std::string kStartLines = "   2027      1      9\r\n          46\r\n";

TEST(ConvMain, ANormalRunPrintsNoReportAndReturnsZero) {
  FakePlatform platform(Date{2027, 1, 9}, std::string("/w"), PathStyle::posix,
                        "10001\n");
  platform.add_file("/w/10001.txt",
                    "ENTRY            10001   870301\r\n"
                    "SUBENT        10001001   870301\r\n"
                    "ENDSUBENT\r\nENDENTRY\r\n");
  EXPECT_EQ(CONV_MAIN(platform), 0);
  EXPECT_EQ(platform.error_text(), "");
  // The 13 extra bytes are the prompt: 11 characters of " file name:" and its CR LF. Console text
  // after the prompt is left unchecked.
  EXPECT_EQ(platform.console_text().substr(0, kStartLines.size() + 13),
            kStartLines + " file name:\r\n");
  EXPECT_TRUE(platform.exists("/w/10001.exf"));
  EXPECT_FALSE(platform.exists("/w/10001.exf.part"));
}

TEST(ConvMain, AFailureIsReportedOnTheErrorOutputAfterTheDialogue) {
  FakePlatform platform(Date{2027, 1, 9}, std::string("/w"), PathStyle::posix,
                        "/ab.txt\n");
  // The file exists, so the run cannot fail for a missing input; the name is at fault, with two
  // characters, "ab", before its first dot.
  platform.add_file("/ab.txt", "");
  EXPECT_EQ(CONV_MAIN(platform), 1);
  EXPECT_EQ(platform.console_text(), kStartLines + " file name:\r\n");
  EXPECT_EQ(platform.error_text(),
            "change_case: fewer than five characters stand before the first "
            "\".\" of the file name: /ab.txt\n");
  EXPECT_TRUE(platform.temporaries().empty());
}

TEST(ConvMain, TheEndOfTheConsoleInputIsReported) {
  FakePlatform platform(Date{2027, 1, 9}, std::string("/w"), PathStyle::posix,
                        "");
  EXPECT_EQ(CONV_MAIN(platform), 1);
  EXPECT_EQ(platform.console_text(), kStartLines + " file name:\r\n");
  const std::string& report = platform.error_text();
  EXPECT_EQ(report.rfind("change_case: ", 0), 0u) << report;
  // The tool's own lines end in a line feed alone on POSIX systems.
  ASSERT_GE(report.size(), 2u);
  // The size check above keeps size() - 2 from wrapping round, since the type is unsigned.
  EXPECT_NE(report[report.size() - 2], '\r');
  // The first line feed found must also be the last byte.
  EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line only";
}

}  // namespace
}  // namespace exfor
