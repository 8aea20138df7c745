// The system's text for an error code, shared by the platform files.
#pragma once

#include <string>

namespace exfor {

/// The system's reason for the error `code`: errno on POSIX systems,
/// GetLastError() on Windows. Safe to call from several threads at once.
std::string system_error_text(unsigned long code);

}  // namespace exfor
