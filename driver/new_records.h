// The records that the conversion writes afresh: their fixed layouts and
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date.h"
#include "record_io/files.h"

namespace exfor {

/// The fixed-field lines that the conversion writes.
enum class Layout {
  new_entry,           // "ENTRY     C", ACC_NUM, date: 33 characters
  new_subent,          // "SUBENT    C", ACC_NUM, count, date: 33 characters
  new_history,         // "HISTORY    (" date "A) QZ:..." : 65 characters
  stamp_continuation,  // 11 blanks, "(" date "A) QZ:..." : 65 characters
  endentry,            // "ENDENTRY"
};

struct FieldValues {
  std::string_view ACC_NUM;  // exactly 5 characters where a layout uses it
  Date date;
  std::int32_t count = 0;  // the subentry number of new_subent
};

/// The line that `layout` makes of `values`, without the line end.
std::string lay_out_fields(Layout layout, const FieldValues& values);

/// Writes that line and the line end. Throws on error.
void WRITE_FIELDS(OutputFile& output, Layout layout, const FieldValues& values);

}  // namespace exfor
