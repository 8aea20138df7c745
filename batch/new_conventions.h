// Whether a file is already in the new conventions, judged from its content:
// the batch skips such a file unless it is forced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exfor {

/// The test that decided. A file is new only when all three hold: its first
/// record is an ENTRY record with an eight-digit date, its first
/// bibliographic section holds mixed-case text, and no HISTORY record of
/// that section has a six-digit date.
enum class NewConventionsTest {
  all_hold,           // new: skipped
  entry_date,         // the first record is no ENTRY record with eight digits
                      // in columns 26 to 33
  capitals_only,      // no record between the first BIB and ENDBIB has a
                      // lower-case letter in columns 12 to 66
  six_digit_history,  // a HISTORY record there has "(" in column 12, six
                      // digits in 13 to 18 and no digit in 19
};

struct NewConventionsVerdict {
  NewConventionsTest test = NewConventionsTest::entry_date;
  /// The line that decided: the first mixed-case line (all_hold), the
  /// six-digit HISTORY line (six_digit_history); 0 for the others.
  std::int64_t line = 0;

  bool is_new() const { return test == NewConventionsTest::all_hold; }
};

/// The most of a file that the decision reads: it never needs the whole
/// file, only the first record and the first bibliographic section.
inline constexpr std::size_t kNewConventionsLimit = std::size_t{1} << 20;

/// Judges the first bytes of a file. `all_read` tells that no more bytes
/// will come (the end of the file, a read error or the limit): the verdict
/// is then made on what `bytes` holds, a last line without a line feed
/// included. Otherwise nullopt asks for more bytes when those read so far
/// do not decide yet.
std::optional<NewConventionsVerdict> judge_new_conventions(
    std::string_view bytes, bool all_read);

/// The words of a skip notice: what made the file new.
std::string new_conventions_reason(const NewConventionsVerdict& verdict);

}  // namespace exfor
