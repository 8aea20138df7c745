// What the user is told during a batch: error reports, the -v lines, the
// progress line on a terminal and the summary.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/console_streams.h"
#include "platform/path_style.h"

namespace exfor {

/// Lines on standard output and standard error from several workers, and
/// the progress line that they must not break into. Every member may be
/// called from several threads at once.
class Reporter {
 public:
  /// `progress`: a progress line is drawn (the error output is a terminal
  /// and the run is not quiet); `total` files of `total_bytes` are planned;
  /// `style`: the system whose line end the lines take.
  Reporter(ConsoleStreams& streams, PathStyle style, bool progress,
           std::size_t total, std::uint64_t total_bytes);

  /// An error report (or notice) on the error output, over the progress line.
  void error_line(const std::string& text);
  /// A -v line on the standard output. The first one that cannot be written
  /// ends the -v lines; a pipe whose reader has gone ends the run, as it
  /// ends a Unix tool.
  void output_line(const std::string& text);
  /// Why the -v lines could not be written; empty when they were.
  std::string output_failure();
  void finished_one();
  /// Redraws the progress line with the bytes read so far.
  void draw_progress(std::uint64_t bytes);
  /// Blanks the progress line out.
  void end_progress();
  /// Seconds since the reporter was made.
  double elapsed() const;

 private:
  void clear_progress();
  /// A report that cannot be written has no one to go to, but a pipe whose
  /// reader has gone ends the run.
  void write(ByteSink& sink, const std::string& text);

  ConsoleStreams& streams_;
  const PathStyle style_;
  const bool progress_;
  const std::size_t total_;
  const std::uint64_t total_bytes_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::size_t done_ = 0;
  std::size_t shown_ = 0;  // columns of the progress line on the screen
  std::string output_failure_;
};

/// The last line of a batch: "3 converted, 0 skipped, 1 failed; 1.2 MB in
/// 0.05 s".
std::string summary(std::size_t converted, std::size_t skipped,
                    std::size_t failed, std::uint64_t bytes, double seconds);

}  // namespace exfor
