// Text that a compiler has already finished in mixed case.
#pragma once

#include <string_view>

namespace exfor {

/// True when columns 12 to the text end of `line` (column 66 when the line
/// has a record identification in columns 67 to 80, else its last column)
/// hold a lower-case letter a-z. The lowering rules are made for text in
/// capitals: such a record is kept as it was read.
bool is_mixed_case_text(std::string_view line);

}  // namespace exfor
