// The reporter of a batch: error reports and -v lines, and a progress line
// that every report blanks out first.
#include <gtest/gtest.h>

#include <string>

#include "batch/reporter.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testing::FakePlatform;

TEST(Reporter, ReportsLinesAndKeepsTheProgressLineOutOfThem) {
  FakePlatform quiet(Date{}, "/w", PathStyle::posix, "");
  Reporter plain(quiet, false, 2, 100);
  plain.draw_progress(0);
  plain.error_line("cannot open the input file (x): a.txt");
  plain.output_line("a.txt -> a.exf");
  plain.end_progress();
  EXPECT_EQ(quiet.error_text(),
            "change_case: cannot open the input file (x): a.txt\r\n");
  EXPECT_EQ(quiet.console_text(), "a.txt -> a.exf\r\n");

  FakePlatform terminal(Date{}, "/w", PathStyle::posix, "");
  Reporter progress(terminal, true, 12, 0);
  progress.draw_progress(0);
  progress.finished_one();
  progress.error_line("report");
  progress.draw_progress(0);
  progress.end_progress();
  EXPECT_EQ(terminal.error_text(),
            "\r0/12 files"
            "\r          \r"
            "change_case: report\r\n"
            "\r1/12 files"
            "\r          \r");
}

TEST(Reporter, TheSummaryCountsFilesAndBytes) {
  EXPECT_EQ(summary(3, 1, 2, 1250000, 0.5),
            "3 converted, 1 skipped, 2 failed; 1.2 MB in 0.50 s");
}

}  // namespace
}  // namespace exfor
