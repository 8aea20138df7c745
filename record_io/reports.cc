// The tool's own lines, composed in one place.
#include "record_io/reports.h"

namespace exfor {

std::string_view own_line_end(PathStyle style) {
  return style == PathStyle::windows ? "\r\n" : "\n";
}

std::string report_line(std::string_view text, PathStyle style) {
  std::string line = "change_case: ";
  line += text;
  line += own_line_end(style);
  return line;
}

}  // namespace exfor
