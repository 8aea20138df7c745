// The 80-column record buffer that every conversion step works on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace exfor {

/// One record of an EXFOR file, held in a fixed buffer of 80 columns.
///
/// The buffer is reused from record to record: loading a line fills only its
/// own columns, so the columns after `RECORD_LEN()` keep what longer earlier
/// records (or edits of them) left there, and code 0 where nothing ever was.
/// The keyword tests and the console echo see those columns; a write sends
/// only columns 1 to `RECORD_LEN()`.
///
/// Columns are numbered from 1, as the conversion rules count them.
class Record {
 public:
  static constexpr int kColumns = 80;

  /// Stores `line` into columns 1 to line.size() (at most 80) and sets the
  /// length; the other columns are untouched.
  void load(std::string_view line) {
    line.copy(chars_.data(), line.size());
    length_ = static_cast<std::int32_t>(line.size());
  }

  /// The character in column `c`, 1 <= c <= 80.
  char column(int c) const { return chars_[static_cast<std::size_t>(c - 1)]; }
  void set_column(int c, char ch) {
    chars_[static_cast<std::size_t>(c - 1)] = ch;
  }

  /// Count of characters of the current record.
  std::int32_t RECORD_LEN() const { return length_; }
  void set_length(std::int32_t length) { length_ = length; }

  /// Columns 1 to RECORD_LEN(): what a write sends.
  std::string_view text() const {
    return {chars_.data(), static_cast<std::size_t>(length_)};
  }
  /// All 80 columns: what the console echo shows.
  std::string_view all_columns() const {
    return {chars_.data(), chars_.size()};
  }

  /// True when the buffer's columns from `first` on read exactly `literal`,
  /// whatever the record's length; columns past 80 never match.
  bool columns_equal(int first, std::string_view literal) const;

  /// The 80 columns for the case engine, which copies them out and back in
  /// whole; index 0 is column 1.
  char* data() { return chars_.data(); }

 private:
  std::array<char, kColumns> chars_{};
  std::int32_t length_ = 0;
};

// The fixed fields of a record, columns counted from 1. A field is read
// from a view of columns (a record's text, or all 80 columns of the buffer)
// and must lie wholly inside it; writes go to the buffer and leave the
// length as it is.

/// True when `literal` stands in `columns` from column `first`. The first
/// character is compared on its own: most records fail there, cheaply.
inline bool reads_at(std::string_view columns, int first,
                     std::string_view literal) {
  if (first < 1) return false;
  const auto from = static_cast<std::size_t>(first - 1);
  return columns.size() >= from + literal.size() &&
         (literal.empty() || columns[from] == literal[0]) &&
         columns.substr(from, literal.size()) == literal;
}

inline bool Record::columns_equal(int first, std::string_view literal) const {
  return reads_at(all_columns(), first, literal);
}

/// The number in the `width` digits from column `first`, or -1 when those
/// columns are not all digits inside `columns`.
std::int64_t digits_at(std::string_view columns, int first, int width);

/// Writes `value`, which must be 0 or more and fit, in `width` digits with
/// leading zeros from column `first`.
void put_digits(Record& record, int first, int width, std::int64_t value);

/// Adds `add` to the count in the `width` columns from `first`, when they lie
/// inside the record and hold blanks followed by digits; the sum goes in
/// right-justified without leading zeros. Anything else, an `add` of 0 and a
/// sum that does not fit leave the field as it is.
void add_to_count(Record& record, int first, int width, std::int64_t add);

}  // namespace exfor
