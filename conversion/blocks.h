// The keyword blocks of the conversion pass and what they share with it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "conversion/pass_state.h"
#include "record_io/record.h"

namespace exfor {

/// How a block leaves: to the end of the dispatch cycle with its look-ahead
/// record in the buffer, or at the end of the input, which ends the run.
enum class BlockEnd { end_of_cycle, end_of_input };

/// Adds 1 to a counter that only has to tell 0, 1 and "2 or more" (or, for
/// the subentry count, "more than 999") apart; it stops at the largest value
/// instead of overflowing on an endless run of records.
inline void count_up(std::int32_t& counter) {
  if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

/// True while the pass is in the first subentry of the run: the one that
/// gets the conversion stamp in its HISTORY.
inline bool in_first_subentry(const PassState& state) {
  return state.SUB_COUNT == 1;
}

/// True when columns 1 to 5 of the buffer are blank: a continuation record.
inline bool is_continuation(const Record& record) {
  return record.columns_equal(1, "     ");
}

// Each block starts with its keyword record in the buffer and HOLD_COUNT 0,
// converts and writes that record and every continuation record after it,
// and leaves with the record that ended it in the buffer, not yet written.
/// Replaces a SUBENT record by a new one and copies the record after it.
BlockEnd run_subent_block(PassContext& pass);
BlockEnd run_title_block(PassContext& pass);
BlockEnd run_author_block(PassContext& pass);
BlockEnd run_reference_block(PassContext& pass);
BlockEnd run_history_block(PassContext& pass);
BlockEnd run_decay_data_block(PassContext& pass);
BlockEnd run_generic_block(PassContext& pass);
/// ENDBIB closes the bibliographic section; its record is then copied.
void run_endbib_step(PassContext& pass);

/// Writes the record in the buffer, with the counts and sequence numbers
/// that the records added to its subentry call for. Inline: every record of
/// a bibliographic section and many of a copied one pass through it.
inline void write_record(PassContext& pass) {
  write_input_record(pass.state.book, pass.output, pass.state.RECORD);
}

/// The column of the first `ch` in columns `from` to `to` of the buffer, or 0
/// when there is none. Columns outside 1 to 80 are never read.
int first_column_of(const Record& record, char ch, int from, int to);

/// What became of a year that the conversion would widen.
enum class Widening {
  no_year,  // none in the record, or it starts with "19" or "20" already
  widened,  // "19" was put in front of it
  kept,     // left as read: the record has no room for it
};

/// Puts "19" in front of the year that starts in column `year_column`,
/// unless it starts with "19" or "20" already. Only years inside the record
/// are widened, and a record is never made longer than `last_column` (80, or
/// 66 before a record identification): blanks pushed past it are dropped,
/// anything else leaves the record as it was.
Widening insert_century(Record& record, int year_column,
                        int last_column = Record::kColumns);

/// Widens the year like insert_century, but the text of a record ends at
/// column 66 whatever its limit: when the widened text would pass it, the
/// record keeps the text before the last blank that follows the code (which
/// closes in column `close`, 0 when it does not) and lies at or before
/// column 67, and the words after that blank go to `moved`. Without such a
/// blank the year stays as read. `moved` is empty when nothing moves.
Widening widen_year(Record& record, int year_column, int close, int last_column,
                    std::string& moved);

}  // namespace exfor
