// The lower-casing engine: upper-case free text into mixed case, in place.
#pragma once

#include <cstdint>

#include "record_io/record.h"

namespace exfor {

/// Turns the capitals in columns `first` to `last` of `text` into mixed
/// case. `case_state` 1 means the next capital met keeps its case; it is
/// carried from call to call by the caller. With `author_mode` the engine
/// only lowers; otherwise element symbols, units and fixed words get their
/// own capitalisation back and column last+1 is set to a blank. When the
/// text of the record ends at `text_end` (66 before a record
/// identification), that blank is set only inside it: the columns after it
/// must hold code 0 then, blanks that match nothing.
void SMALL_CHAR(Record& text, int first, int last, std::int32_t& case_state,
                bool author_mode, int text_end = Record::kColumns);

}  // namespace exfor
