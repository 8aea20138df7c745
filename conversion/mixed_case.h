// Text that a compiler has already finished in mixed case.
#pragma once

#include "record_io/record.h"

namespace exfor {

/// True when columns 12 to the text end of the record (column 66 when it has
/// a record identification in columns 67 to 80, else its last column) hold a
/// lower-case letter a-z; the buffer's columns behind the record never count.
/// The lowering rules are made for text in capitals: such a record is kept as
/// it was read.
bool is_mixed_case_text(const Record& record);

}  // namespace exfor
