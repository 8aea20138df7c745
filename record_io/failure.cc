// Error reports: one lower-case message that names the failure and the file.
#include "record_io/failure.h"

#include <utility>

namespace exfor {
namespace {

std::string compose(const std::string& file, const std::string& detail,
                    std::int64_t line) {
  std::string message = detail + ": " + file;
  if (line > 0) message += ", line " + std::to_string(line);
  return message;
}

}  // namespace

// The base class is initialized before the members, so compose still reads `file` whole before
// file_ takes its contents by the move.
Failure::Failure(FailureKind kind, std::string file, std::string detail,
                 std::int64_t line)
    : std::runtime_error(compose(file, detail, line)),
      kind_(kind),
      file_(std::move(file)),
      line_(line) {}

std::string with_reason(std::string what, std::string_view reason) {
  // Without this return, an empty reason would leave a bare " ()" behind the text.
  if (reason.empty()) return what;
  what += " (";
  what += reason;
  what += ')';
  return what;
}

std::string_view own_line_end(PathStyle style) {
  return style == PathStyle::windows ? "\r\n" : "\n";
}

std::string error_report(std::string_view message, PathStyle style) {
  std::string line(kReportPrefix);
  line += message;
  line += own_line_end(style);
  return line;
}

}  // namespace exfor
