// The tool's own lines on standard error and, in a batch, on standard
// output: one prefix, one wording, one line end per platform.
#pragma once

#include <string>
#include <string_view>

#include "record_io/platform.h"

namespace exfor {

/// What ends the tool's own lines (reports, notices, the summary, the -v
/// lines): a line feed on POSIX systems, carriage return and line feed on
/// Windows, as scripts there read lines. Records and the dialogue's console
/// lines end in CR LF whatever the platform.
std::string_view own_line_end(PathStyle style);

/// `text` as one report line: "change_case: " in front, the line end behind.
std::string report_line(std::string_view text, PathStyle style);

}  // namespace exfor
