// Column scanners that tell the conversion where lowering starts.
#include "case_conversion/scanners.h"

#include <cstdint>

#include "record_io/bits.h"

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
  // A last below 12 is never met; the scan then stops at the end of the
  // buffer rather than run past it.
  const int end =
      last >= 12 && last <= Record::kColumns ? last : Record::kColumns;
#if defined(CHANGE_CASE_SSE2)
  // No bracket in column 12: the counts are equal there.
  if (text.column(12) != '(' && text.column(12) != ')') return 12;
  // The counts change only at brackets, so only the brackets of columns 1
  // to end, found 16 columns at a time, are visited. Bit i of word w is
  // column 64 * w + i + 1.
  static_assert(Record::kColumns == 80, "five loads cover the buffer");
  const char* chars = text.all_columns().data();
  std::uint64_t opens[2] = {0, 0};
  std::uint64_t brackets[2] = {0, 0};
  const int loads = (end + 15) / 16;
  for (int i = 0; i < loads; ++i) {
    const std::uint64_t open = byte_mask16(chars + 16 * i, '(');
    const std::uint64_t close = byte_mask16(chars + 16 * i, ')');
    opens[i / 4] |= open << (16 * (i % 4));
    brackets[i / 4] |= (open | close) << (16 * (i % 4));
  }
  // Columns 12 to end.
  brackets[0] &=
      (end >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << end) - 1) &
      ~((std::uint64_t{1} << 11) - 1);
  brackets[1] &= end > 64 ? (std::uint64_t{1} << (end - 64)) - 1 : 0;
  int balance = 0;
  for (int w = 0; w < 2; ++w) {
    for (std::uint64_t rest = brackets[w]; rest != 0; rest &= rest - 1) {
      const int bit = lowest_bit(rest);
      balance += (opens[w] >> bit & 1) != 0 ? 1 : -1;
      if (balance == 0) return 64 * w + bit + 1;
    }
  }
  return last;
#else
  int opening = 0;
  int closing = 0;
  for (int c = 12; c <= end; ++c) {
    if (text.column(c) == '(') ++opening;
    if (text.column(c) == ')') ++closing;
    if (opening == closing) return c;
  }
  return last;
#endif
}

}  // namespace exfor
