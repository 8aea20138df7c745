// Mends of capitals that the lowering rules plainly get wrong: the verb "be",
// "et al", the symbols at a mass number, "'s", and a compiler's initials
// after a HISTORY date.
#pragma once

#include <cstdint>

#include "record_io/record.h"

namespace exfor {

/// Run by the engine after its fixed forms, in full mode only (`author_mode`
/// does nothing): in the text it has converted,
/// - a standalone "Be" right after one of the words that stand before the
///   verb ("to", "can", "should", ...: blanks only between) becomes "be",
///   unless "-" and a digit follow it;
/// - "Al" right after the word "et" and one blank becomes "al";
/// - a symbol that the element table leaves out (N P As In Cm Bk Es Fm Md At
///   Fr Ra Rf Db Sg) standing between non-letters gets its own case when "-"
///   and a mass number of two digits or more follow it, or stand before it;
/// - an "S" right after an apostrophe and before a non-letter becomes "s".
/// Only columns `first` to `last` (and before `text_end`) are changed. The
/// columns before `first` are read as the record's text; the columns past
/// `last`, like the record before, are not seen: they count as non-letters.
void mend_capitals(Record& text, int first, int last, bool author_mode,
                   int text_end = Record::kColumns);

/// mend_capitals() in full mode at the columns set in `starts` only (bit c
/// of starts[c / 64] for column c): the engine passes the first letters of
/// the words it found, every column where a mend can begin. Every mend
/// begins at a word of one or two letters (the columns past `last` or
/// `text_end` count as non-letters), so longer words may be left out.
void mend_capitals_at(Record& text, int first, int last, int text_end,
                      const std::uint64_t (&starts)[2]);

/// The initials of a compiler after the date code of a HISTORY record:
/// two to four capitals right after the ")" at `close` and one blank,
/// followed by ".", "-", ":" or the end of the text (blanks only up to
/// `RECORD_LEN`), and no common word ("ON", "THE", ...). Found on the record
/// as read; keep() raises them again once the text has been converted.
class HistoryInitials {
 public:
  HistoryInitials(const Record& record, int close);
  void keep(Record& record) const;
  int width() const { return width_; }

 private:
  int start_ = 0;
  int width_ = 0;  // 0: none
};

}  // namespace exfor
