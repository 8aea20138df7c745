// Column scanners that tell the conversion where lowering starts.
#include "case_conversion/scanners.h"

namespace exfor {

int NUMB_SYMB(const Record& text, int from, int to, char character) {
  int result = from + 1;
  for (int c = from + 1 < 1 ? 1 : from + 1; c <= to && c <= Record::kColumns;
       ++c) {
    if (text.column(c) == character) result = c + 1;
  }
  return result;
}

int NUMB_BRAC(const Record& text, int last) {
  int opening = 0;
  int closing = 0;
  // A last below 12 is never met; the scan then stops at the end of the
  // buffer rather than run past it.
  for (int c = 12; c <= Record::kColumns; ++c) {
    if (text.column(c) == '(') ++opening;
    if (text.column(c) == ')') ++closing;
    if (opening == closing) return c;
    if (c == last) break;
  }
  return last;
}

}  // namespace exfor
