// The console bytes of the start-up dialogue and the date as the new records
// write it, built literally for tests.
#include "testing/dialogue.h"

#include <cstdio>

namespace exfor::testkit {

std::string number_lines(Date date) {
  char line[64];
  std::snprintf(line, sizeof line, "%7d%7d%7d\r\n%12d\r\n", date.year,
                date.month, date.day, 46);
  return line;
}

std::string does_not_exist_lines(std::string_view name) {
  std::string field(name);
  field.resize(80, ' ');
  return "  File: \r\n " + field.substr(0, 79) + "\r\n " + field.substr(79) +
         " does not exist \r\n file name\r\n";
}

std::string eight_digits(Date date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month,
                date.day);
  return text;
}

}  // namespace exfor::testkit
