// What the user is told during a batch.
#include "batch/reporter.h"

#include <algorithm>
#include <cstdio>

#include "record_io/failure.h"

namespace exfor {

// The clock starts here. run_batch makes the plan before the reporter, so the time in the summary
// leaves planning out.
Reporter::Reporter(ConsoleStreams& streams, PathStyle style, bool progress,
                   std::size_t total, std::uint64_t total_bytes)
    : streams_(streams),
      style_(style),
      progress_(progress),
      total_(total),
      total_bytes_(total_bytes),
      start_(std::chrono::steady_clock::now()) {}

// One lock covers both blanking the progress line and writing the text, so no other worker's line
// can come between them.
void Reporter::error_line(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  clear_progress();
  write(streams_.error_output(), error_report(text, style_));
}

void Reporter::output_line(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!output_failure_.empty()) return;
  // On one terminal with the progress line, the line must not follow it.
  clear_progress();
  std::string line = text;
  line += own_line_end(style_);
  ByteSink& output = streams_.console_output();
  if (output.write(line.data(), line.size())) return;
  // Asked before the reason is stored: a pipe without a reader ends the run and is not reported as
  // a failed list.
  if (output.reader_gone()) streams_.end_for_closed_output();
  output_failure_ = output.error_reason();
  // An empty output_failure_ means that nothing went wrong, so a failure without a reason needs
  // some text; otherwise later lines would be tried again and the exit status would not show it.
  if (output_failure_.empty()) output_failure_ = "a write error";
}

std::string Reporter::output_failure() {
  std::lock_guard<std::mutex> lock(mutex_);
  return output_failure_;
}

void Reporter::finished_one() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
}

void Reporter::draw_progress(std::uint64_t bytes) {
  if (!progress_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  const double seconds = elapsed();
  const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
  char text[128];
  if (rate > 0 && bytes > 0) {
    // The files may hold more bytes than were planned; without this test the unsigned subtraction
    // would wrap to a huge number.
    const double left_bytes =
        total_bytes_ > bytes ? static_cast<double>(total_bytes_ - bytes) : 0;
    // Adding 0.5 rounds to the nearest second. With 25 of 100 MB read in 5 s the rate is 5 MB/s,
    // 75 MB are left, and the line ends in "0:15 left".
    const long left = static_cast<long>(left_bytes / rate + 0.5);
    std::snprintf(text, sizeof text, "%zu/%zu files, %.1f MB/s, %ld:%02ld left",
                  done_, total_, rate / 1e6, left / 60, left % 60);
  } else {
    std::snprintf(text, sizeof text, "%zu/%zu files", done_, total_);
  }
  std::string line = "\r";
  line += text;
  // Blanks over the rest of a longer earlier line.
  if (line.size() < shown_) line.append(shown_ - line.size(), ' ');
  // The width counts the leading carriage return as well: "3/10 files" has 10 characters and gives
  // 11.
  shown_ = std::max(shown_, line.size());
  write(streams_.error_output(), line);
}

void Reporter::end_progress() {
  std::lock_guard<std::mutex> lock(mutex_);
  clear_progress();
}

double Reporter::elapsed() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                       start_)
      .count();
}

// The caller must hold mutex_, which is not recursive, so locking it here again would be an error.
// With shown_ at 0 no line is on the screen, and a second call writes nothing.
void Reporter::clear_progress() {
  if (shown_ == 0) return;
  // One blank fewer than shown_, as the carriage return in that width takes no column.
  const std::string blank = "\r" + std::string(shown_ - 1, ' ') + "\r";
  shown_ = 0;
  write(streams_.error_output(), blank);
}

void Reporter::write(ByteSink& sink, const std::string& text) {
  if (!sink.write(text.data(), text.size()) && sink.reader_gone()) {
    streams_.end_for_closed_output();
  }
}

// Megabytes are decimal: 1234567 bytes are shown as 1.2 MB.
std::string summary(std::size_t converted, std::size_t skipped,
                    std::size_t failed, std::uint64_t bytes, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%zu converted, %zu skipped, %zu failed; %.1f MB in %.2f s",
                converted, skipped, failed, static_cast<double>(bytes) / 1e6,
                seconds);
  return text;
}

}  // namespace exfor
