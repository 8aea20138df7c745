// The records that the conversion writes afresh: their fixed fields and
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date.h"
#include "record_io/files.h"
#include "record_io/record.h"

namespace exfor {

/// The fixed-field records that the conversion writes.
enum class NewRecord {
  new_entry,           // "ENTRY     C", ACC_NUM, date: 33 characters
  new_subent,          // "SUBENT    C", ACC_NUM, number, date: 33 characters
  new_history,         // "HISTORY    (" date "A) QZ:..." : 65 characters
  stamp_continuation,  // 11 blanks, "(" date "A) QZ:..." : 65 characters
  endentry,            // "ENDENTRY"
};

/// The values that every new record of a run takes.
struct FieldValues {
  std::string_view ACC_NUM;  // exactly 5 characters where a record uses it
  Date date;
};

/// The line that `kind` makes of `values`, without the line end;
/// `subentry_number` goes into a new_subent record.
std::string lay_out_fields(NewRecord kind, const FieldValues& values,
                           std::int32_t subentry_number = 0);

/// lay_out_fields() into `record`, without a string: sets its length and
/// columns 1 to it; the columns after it may change too.
void lay_out_fields_into(Record& record, NewRecord kind,
                         const FieldValues& values,
                         std::int32_t subentry_number = 0);

/// The new SUBENT records of a run. Every field but the subentry number is
/// the same for the whole run, so the record is laid out once and only the
/// number is put in for each SUBENT record.
class NewSubentRecords {
 public:
  explicit NewSubentRecords(const FieldValues& values);
  /// What lay_out_fields_into() lays out for a new_subent record.
  const Record& with_number(std::int32_t subentry_number);

 private:
  Record record_;
};

/// Writes that line and the line end. Throws on error.
void WRITE_FIELDS(OutputFile& output, NewRecord kind, const FieldValues& values,
                  std::int32_t subentry_number = 0);

}  // namespace exfor
