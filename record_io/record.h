// The 80-column record buffer that every conversion step works on.
#pragma once

#include <array>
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
  void set_column(int c, char ch) { chars_[static_cast<std::size_t>(c - 1)] = ch; }

  /// Count of characters of the current record.
  std::int32_t RECORD_LEN() const { return length_; }
  void set_length(std::int32_t length) { length_ = length; }

  /// Columns 1 to RECORD_LEN(): what a write sends.
  std::string_view text() const {
    return {chars_.data(), static_cast<std::size_t>(length_)};
  }
  /// All 80 columns: what the console echo shows.
  std::string_view all_columns() const { return {chars_.data(), chars_.size()}; }

  /// True when the columns from `first` on read exactly `literal`; columns
  /// past 80 never match.
  bool columns_equal(int first, std::string_view literal) const {
    if (first < 1 || first - 1 + static_cast<int>(literal.size()) > kColumns) {
      return false;
    }
    return all_columns().substr(static_cast<std::size_t>(first - 1),
                                literal.size()) == literal;
  }

  /// Direct access for the scanners; index 0 is column 1.
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }

 private:
  std::array<char, kColumns> chars_{};
  std::int32_t length_ = 0;
};

}  // namespace exfor
