// The conversion pass: one streaming pass from the input to the output.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/exchange_layout.h"
#include "platform/date.h"
#include "record_io/console.h"
#include "record_io/record.h"
#include "record_io/record_io.h"

namespace exfor {

/// The whole state of the pass, with the widths and starting values the
/// conversion rules give them.
struct PassState {
  Record RECORD;
  std::int32_t HOLD_COUNT = 0;
  std::int32_t SUB_COUNT = 0;
  std::int32_t AFTER_ENDBIB = 0;
  std::int32_t HISTORY_SEEN = 0;
  std::int16_t ENDENTRY_SEEN = 0;
  std::int32_t CASE_STATE = 0;
  bool AUTHOR_MODE = false;
  OutputLayout output_layout;  // counts and identifications of what is written
};

/// True while the records being copied (from ENDBIB to the next SUBENT)
/// must still be written through the record hook: their sequence numbers or
/// the ENDSUBENT count change. A NOSUBENT record with a six-digit date
/// (is_dated_nosubent) changes whatever this says.
inline bool copied_records_need_change(const PassState& state) {
  return copied_records_need_change(state.output_layout);
}

/// Converts `input` into `output`, echoing look-ahead records on `console`,
/// and closes the output file at the end of the run. Throws a Failure for
/// every read or write error.
void run_conversion_pass(InputFile& input, OutputFile& output, Console& console,
                         std::string_view ACC_NUM, Date date);

}  // namespace exfor
