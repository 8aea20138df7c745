// The conversion pass: the first record, the dispatch cycle, copy mode and
// the end of the run.
#include "conversion/pass.h"

#include <cstdint>

#include "conversion/blocks.h"
#include "conversion/exchange_layout.h"
#include "record_io/bits.h"
#include "record_io/record_io.h"

namespace exfor {
namespace {

/// True when "REF" or "EXP-YEAR" stands anywhere in columns 1 to 11 of the
/// buffer: a reference block.
bool names_reference(const Record& record) {
#if defined(CHANGE_CASE_SSE2)
  // Most keywords hold neither, so one load of columns 1 to 16 and a few
  // masks (bit i is column i + 1) rule both out without a test per column.
  const char* chars = record.all_columns().data();
  const std::uint64_t e = byte_mask16(chars, 'E');
  // "REF" starts in columns 1 to 9, "EXP-YEAR" in columns 1 to 4.
  if ((byte_mask16(chars, 'R') & e >> 1 & byte_mask16(chars, 'F') >> 2 &
       0x1FF) != 0) {
    return true;
  }
  for (std::uint64_t rest = e & byte_mask16(chars, 'X') >> 1 & 0xF; rest != 0;
       rest &= rest - 1) {
    if (record.columns_equal(lowest_bit(rest) + 1, "EXP-YEAR")) return true;
  }
  return false;
#else
  for (int c = 1; c <= 9; ++c) {
    if (record.columns_equal(c, "REF")) return true;
  }
  for (int c = 1; c <= 4; ++c) {
    if (record.columns_equal(c, "EXP-YEAR")) return true;
  }
  return false;
#endif
}

/// Hands the record in the buffer to the first of the keyword tests that
/// holds. The tests read buffer columns, so a short record is judged together
/// with what earlier records left behind it.
BlockEnd dispatch(PassContext& pass) {
  PassState& state = pass.state;
  const Record& record = state.RECORD;
  if (record.columns_equal(1, "SUBENT")) return run_subent_block(pass);
  if (state.AFTER_ENDBIB != 0) return BlockEnd::end_of_cycle;  // copied
  if (record.columns_equal(1, "TITLE")) return run_title_block(pass);
  if (record.columns_equal(1, "AUTHOR")) return run_author_block(pass);
  if (names_reference(record)) return run_reference_block(pass);
  if (record.columns_equal(1, "HISTOR")) return run_history_block(pass);
  if (record.columns_equal(1, "DECAY-")) return run_decay_data_block(pass);
  if (record.columns_equal(1, "ENDBIB")) {
    run_endbib_step(pass);
    return BlockEnd::end_of_cycle;  // HOLD_COUNT 0: ENDBIB itself is copied
  }
  return run_generic_block(pass);
}

void note_endentry(PassState& state) {
  if (state.RECORD.columns_equal(1, "ENDENT")) state.ENDENTRY_SEEN = 1;
}

/// True for a record of a copied section that its cycle would only write as
/// read: not SUBENT (copy mode ends), ENDENTRY (noted) or a dated NOSUBENT
/// record (its date is widened). An ENDSUBENT record is written as read too:
/// the bulk copy runs only while an open subentry has no record added, and
/// none is added before the next SUBENT record opens a new one, so leaving
/// this one open in the book changes nothing that follows.
bool copied_as_read(std::string_view line) {
  return !reads_at(line, 1, "SUBENT") && !reads_at(line, 1, "ENDENT") &&
         !(line[0] == 'N' && is_dated_nosubent(line));
}
/// The first characters at which copied_as_read can fail: those of the
/// keywords it tests.
constexpr FirstChars kNotCopiedAsReadStarts("SEN");

/// Before the next read of a copied section: moves the records that would
/// only be read and written again straight to the output, leaving the buffer
/// as their cycles would.
void copy_in_bulk(PassContext& pass) {
  PassState& state = pass.state;
  if (state.HOLD_COUNT > 1 || state.AFTER_ENDBIB == 0 ||
      copied_records_need_change(state.book)) {
    return;
  }
  // After a copied section the next record is mostly SUBENT, which would stop
  // the copy at once: its own cycle costs less than setting the copy up. (A
  // record left to its cycle is written just as the copy would write it.)
  const std::string_view next = pass.input.lines().buffered();
  if (!next.empty() && next.front() == 'S') return;
  if (copy_plain_records(pass.input, pass.output, state.RECORD, copied_as_read,
                         kNotCopiedAsReadStarts) > 0) {
    note_copied(state.book, state.RECORD.text());
    state.HOLD_COUNT = 0;
  }
}

}  // namespace

PassReport run_conversion_pass(InputFile& input, OutputFile& output,
                               EchoSink& echo, std::string_view ACC_NUM,
                               Date date, const WordForms* word_forms,
                               PassObserver* observer) {
  PassState state;
  state.book.events = PassEvents(observer, input.lines());
  PassContext pass{state,     input, output, echo, FieldValues{ACC_NUM, date},
                   word_forms};

  // Read and write errors are Failures and leave through here untouched:
  // the end of the run below is only for the end of the input.
  PassReport report;
  bool input_goes_on = READ_RECORD(input, state.RECORD) == ReadOutcome::record;
  if (input_goes_on) {
    report.first_record = state.RECORD.text();
    // HOLD_COUNT 0 lets the first cycle read over the old ENTRY record, so it
    // is dropped; 2 makes any other first record a look-ahead record, which
    // the first cycle dispatches without a read.
    const bool replaced = state.RECORD.columns_equal(1, "ENTRY");
    if (replaced) {
      write_replacing(state.book, output, NewRecord::new_entry, pass.fields,
                      state.RECORD);
    } else {
      WRITE_FIELDS(output, NewRecord::new_entry, pass.fields);
    }
    state.HOLD_COUNT = replaced ? 0 : 2;
  }
  while (input_goes_on) {
    note_endentry(state);
    copy_in_bulk(pass);
    if (state.HOLD_COUNT <= 1 &&
        READ_RECORD(input, state.RECORD) == ReadOutcome::end_of_file) {
      break;
    }
    state.HOLD_COUNT = 0;
    if (dispatch(pass) == BlockEnd::end_of_input) break;
    if (state.HOLD_COUNT == 0) write_record(pass);
  }

  // A block whose look-ahead read met the end of the input may have taken
  // the ENDENTRY record itself; it is still in the buffer and counts as met.
  note_endentry(state);
  if (state.ENDENTRY_SEEN == 0) {
    WRITE_FIELDS(output, NewRecord::endentry, pass.fields);
  }
  output.close();
  return report;
}

}  // namespace exfor
