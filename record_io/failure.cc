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

Failure::Failure(FailureKind kind, std::string file, std::string detail,
                 std::int64_t line)
    : std::runtime_error(compose(file, detail, line)),
      kind_(kind),
      file_(std::move(file)),
      line_(line) {}

}  // namespace exfor
