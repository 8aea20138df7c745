// The one error type for failures that end the program with an error report.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/path_style.h"

namespace exfor {

enum class FailureKind {
  end_of_console,  // the console input ended while an answer was awaited
  read_error,      // reading a file or the console failed
  write_error,     // writing a file or the console failed
  line_too_long,   // an input line holds more than 80 characters
  open_failed,     // opening or creating a file failed
  bad_name,        // a file name the tool cannot use
  text_after_end,  // text follows the end-of-file mark of the input
};

/// A failure that ends the run. `file` names the file or the console
/// concerned; `line` is the 1-based line number where one applies, else 0.
class Failure : public std::runtime_error {
 public:
  Failure(FailureKind kind, std::string file, std::string detail,
          std::int64_t line = 0);

  FailureKind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  std::int64_t line() const { return line_; }

 private:
  FailureKind kind_;
  std::string file_;
  std::int64_t line_;
};

/// What every error report begins with: the program's name.
inline constexpr std::string_view kReportPrefix = "change_case: ";

/// `what`, then the system's reason in parentheses when there is one:
/// "cannot write output file (No space left on device)".
std::string with_reason(std::string what, std::string_view reason);

/// What ends the tool's own lines (reports, notices, the summary, the -v
/// lines, the help): a line feed on POSIX systems, carriage return and line
/// feed on Windows, as scripts there read lines. Records and the dialogue's
/// console lines end in CR LF whatever the platform.
std::string_view own_line_end(PathStyle style);

/// The line that reports `message` on the error output: kReportPrefix in
/// front, the tool's own line end behind.
std::string error_report(std::string_view message, PathStyle style);

}  // namespace exfor
