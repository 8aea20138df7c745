// Column scanners that tell the conversion where lowering starts.
#pragma once

#include "record_io/record.h"

namespace exfor {

/// One more than the column of the last `character` in columns from+1 to
/// `to`; from+1 when it does not occur there.
int NUMB_SYMB(const Record& text, int from, int to, char character);

/// The column of the ")" that balances the "(" of column 12, nested
/// brackets counted; `last` when the brackets are still open at `last`.
int NUMB_BRAC(const Record& text, int last);

}  // namespace exfor
