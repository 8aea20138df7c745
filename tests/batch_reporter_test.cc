// The reporter of a batch: error reports and -v lines in the line end of
// the system, a progress line that every line blanks out first, and -v lines
// that cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "batch/reporter.h"
#include "testing/fake_platform.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testkit::FakePlatform;

TEST(Reporter, ReportsLinesAndKeepsTheProgressLineOutOfThem) {
  FakePlatform quiet(Date{}, "/w", PathStyle::posix, "");
  Reporter plain(quiet, PathStyle::posix, false, 2, 100);
  plain.draw_progress(0);
  plain.error_line("cannot open the input file (x): a.txt");
  plain.output_line("a.txt -> a.exf");
  plain.end_progress();
  EXPECT_EQ(quiet.error_text(),
            "change_case: cannot open the input file (x): a.txt\n");
  EXPECT_EQ(quiet.console_text(), "a.txt -> a.exf\n");
  EXPECT_EQ(plain.output_failure(), "");

  FakePlatform windows(Date{}, "C:\\w", PathStyle::windows, "");
  Reporter crlf(windows, PathStyle::windows, false, 1, 0);
  crlf.error_line("report");
  crlf.output_line("a.txt -> a.exf");
  EXPECT_EQ(windows.error_text(), "change_case: report\r\n");
  EXPECT_EQ(windows.console_text(), "a.txt -> a.exf\r\n");

  // On one terminal the -v line too starts on a blanked line.
  FakePlatform terminal(Date{}, "/w", PathStyle::posix, "");
  Reporter progress(terminal, PathStyle::posix, true, 12, 0);
  progress.draw_progress(0);
  progress.finished_one();
  progress.error_line("report");
  progress.draw_progress(0);
  progress.output_line("a.txt -> a.exf");
  progress.draw_progress(0);
  progress.end_progress();
  EXPECT_EQ(terminal.error_text(),
            "\r0/12 files"
            "\r          \r"
            "change_case: report\n"
            "\r1/12 files"
            "\r          \r"
            "\r1/12 files"
            "\r          \r");
  EXPECT_EQ(terminal.console_text(), "a.txt -> a.exf\n");
}

/// The fake's streams, with a standard output that fails after `bytes`.
class FailingOutput : public ConsoleStreams {
 public:
  explicit FailingOutput(std::size_t bytes) : output_(kept_, bytes) {}
  ByteSource& console_input() override { return input_; }
  ByteSink& console_output() override { return output_; }
  ByteSink& error_output() override { return errors_; }
  bool error_output_is_terminal() override { return false; }
  [[noreturn]] void end_for_closed_output() override { std::abort(); }

  testkit::StringSource input_{""};
  testkit::StringSink kept_;
  testkit::ForwardingSink output_;
  testkit::StringSink errors_;
};

// The first -v line that cannot be written ends the -v lines; the run is
// told why once it is over.
TEST(Reporter, AVerboseLineThatCannotBeWrittenEndsTheVerboseLines) {
  FailingOutput streams(20);
  Reporter reporter(streams, PathStyle::posix, false, 3, 0);
  reporter.output_line("a.txt -> a.exf");
  reporter.output_line("b.txt -> b.exf");
  reporter.output_line("c.txt -> c.exf");
  EXPECT_EQ(streams.kept_.text(), "a.txt -> a.exf\n");
  EXPECT_NE(reporter.output_failure(), "");
  EXPECT_EQ(streams.errors_.text(), "");
}

TEST(Reporter, TheSummaryCountsFilesAndBytes) {
  EXPECT_EQ(summary(3, 1, 2, 1250000, 0.5),
            "3 converted, 1 skipped, 2 failed; 1.2 MB in 0.50 s");
}

}  // namespace
}  // namespace exfor
