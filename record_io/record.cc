// The fixed fields of a record.
#include "record_io/record.h"

namespace exfor {
namespace {

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool inside(std::string_view columns, int first, int width) {
  return first >= 1 && width >= 0 &&
         static_cast<int>(columns.size()) >= first - 1 + width;
}

}  // namespace

// Blanks are not digits, so a field such as "  12" gives -1 and a caller has to step over leading
// blanks first; a width of 0 gives 0. Up to 18 digits fit the result.
std::int64_t digits_at(std::string_view columns, int first, int width) {
  if (!inside(columns, first, width)) return -1;
  std::int64_t value = 0;
  for (int c = first; c < first + width; ++c) {
    const char ch = columns[static_cast<std::size_t>(c - 1)];
    if (!is_digit(ch)) return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

void put_digits(Record& record, int first, int width, std::int64_t value) {
  // The last digit goes in first: 42 in four columns is written as 2, 4, 0, 0 from the right and
  // reads "0042".
  for (int c = first + width - 1; c >= first; --c, value /= 10) {
    record.set_column(c, static_cast<char>('0' + value % 10));
  }
}

void add_to_count(Record& record, int first, int width, std::int64_t add) {
  const std::string_view text = record.text();
  if (add == 0 || !inside(text, first, width)) return;
  int digit = first;
  while (digit < first + width &&
         text[static_cast<std::size_t>(digit - 1)] == ' ') {
    ++digit;
  }
  if (digit == first + width) return;  // blank
  // Only digits may follow the blanks: "1 2" gives -1 here and stays as it is.
  const std::int64_t value = digits_at(text, digit, first + width - digit);
  if (value < 0) return;
  const std::int64_t sum = value + add;
  int digits = 1;
  for (std::int64_t rest = sum / 10; rest > 0; rest /= 10) ++digits;
  // Tested before the first write, so 99 in a field of two columns plus 1 stays 99: the sum 100
  // needs three.
  if (digits > width) return;
  for (int c = first; c < first + width - digits; ++c) {
    record.set_column(c, ' ');
  }
  put_digits(record, first + width - digits, digits, sum);
}

}  // namespace exfor
