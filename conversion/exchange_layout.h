// What the pass writes beyond the converted text: the record counts of a
// subentry, the record identifications of the exchange layout (columns 67 to
// 80) and the numbers and dates of the subentry records.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "conversion/new_records.h"
#include "conversion/pass_events.h"
#include "record_io/files.h"
#include "record_io/record.h"

namespace exfor {

/// The last column of the free text of a record with an identification.
inline constexpr int kTextEnd = 66;

/// True when the line's own columns 67 to 80 are not all blank: a record
/// identification (accession number 67-71, subaccession 72-74, sequence
/// number 75-79, alteration flag 80).
inline bool has_identification(std::string_view line) {
  // Most records end before column 67.
  return line.size() > static_cast<std::size_t>(kTextEnd) &&
         line.find_first_not_of(' ', static_cast<std::size_t>(kTextEnd)) !=
             std::string_view::npos;
}

/// What the pass keeps about the records it has written in the current
/// subentry. Only a fixed-width copy of its BIB record is held, so memory
/// stays the same whatever the size of a section.
struct OutputBook {
  std::int32_t added = 0;      // records the tool added since the SUBENT record
  bool history_added = false;  // one of them is a new HISTORY keyword record
  // From a SUBENT record to its ENDSUBENT record, or to the next SUBENT record
  // when the ENDSUBENT record went out in a bulk copy (only read together
  // with `added`, which no record raises before that SUBENT record).
  bool in_subentry = false;
  bool bib_next = false;         // the next record written follows SUBENT
  bool endbib_next = false;      // the next record written is its ENDBIB record
  bool bib_pending = false;      // the BIB record's counts follow `added`
  std::uint64_t bib_offset = 0;  // where that BIB record starts in the output
  Record bib;                    // and what it held when first written
  // Columns 67 on of the record written last.
  std::array<char, Record::kColumns - kTextEnd> last_identification{};
  std::size_t last_identification_size = 0;
  std::int32_t subentry_number = 0;  // written in the last new SUBENT record
  PassEvents events;  // where counts and numbers left as read are told
  std::int64_t bib_record = 0;  // the input record number of that BIB record
  std::uint8_t bib_kept = 0;    // its count fields already told as kept
};

/// True while the records written move on by the records added before them.
inline bool sequences_move_on(const OutputBook& book) {
  return book.in_subentry && book.added > 0;
}

/// A SUBENT record starts a subentry: nothing is added in it yet.
void start_subentry(OutputBook& book);
/// The ENDBIB record in the buffer is the subentry's own: its count follows.
void note_endbib(OutputBook& book);

/// True while the records of the copied section must still pass through
/// write_input_record (renumbered sequence numbers, the ENDSUBENT count, or
/// the BIB or ENDBIB record next).
/// A NOSUBENT record that write_input_record dates is changed whatever this
/// says.
inline bool copied_records_need_change(const OutputBook& book) {
  return book.bib_next || book.endbib_next || sequences_move_on(book);
}
/// True for a NOSUBENT record whose six-digit date write_input_record
/// widens.
bool is_dated_nosubent(std::string_view line);
/// Notes `line` as the record written last, for one that reached the output
/// as read without write_input_record (a copied section moved in bulk).
inline void note_copied(OutputBook& book, std::string_view line) {
  // Columns 67 on; most records end before them.
  const std::size_t size =
      line.size() > static_cast<std::size_t>(kTextEnd)
          ? std::min(line.size() - static_cast<std::size_t>(kTextEnd),
                     book.last_identification.size())
          : 0;
  if (size > 0) {
    line.copy(book.last_identification.data(), size,
              static_cast<std::size_t>(kTextEnd));
  }
  book.last_identification_size = size;
}

/// Notes the record after SUBENT, which is about to be written as read, as
/// the BIB record whose counts later records may correct.
void note_bib(OutputBook& book, const OutputFile& output, const Record& record);
/// Writes `read` with the counts, sequence number and NOSUBENT date that the
/// records added to its subentry call for.
void write_changed(OutputBook& book, OutputFile& output, const Record& read,
                   bool endsubent, bool nosubent);

/// Writes a record of the input with its counts raised by the records added
/// before it and, in the exchange layout, its sequence number moved on with
/// them; the buffer keeps what was read.
inline void write_input_record(OutputBook& book, OutputFile& output,
                               const Record& record) {
  const std::string_view text = record.text();
  // Most records begin with neither "E" nor "N": one look rules out both.
  const char first = text.empty() ? ' ' : text[0];
  const bool endsubent =
      first == 'E' && book.in_subentry && reads_at(text, 1, "ENDSUBENT");
  const bool nosubent = first == 'N' && is_dated_nosubent(text);
  if (book.bib_next) note_bib(book, output, record);
  // Without records added, the ENDBIB and ENDSUBENT counts and the sequence
  // numbers stay as read.
  if (nosubent || (book.added > 0 && (book.endbib_next || book.in_subentry))) {
    write_changed(book, output, record, endsubent, nosubent);
    return;
  }
  // Most records, the bibliographic text and the data above all, go out as
  // read; the buffer holds 80 columns, which the short-line write copies at
  // once.
  book.endbib_next = false;
  if (endsubent) book.in_subentry = false;
  output.write_short_line(text);
  note_copied(book, text);
}

/// Writes the new ENTRY record that replaces `replaced`, with the
/// identification of `replaced` when it has one.
void write_replacing(OutputBook& book, OutputFile& output, NewRecord kind,
                     const FieldValues& values, const Record& replaced);
/// The same for a new record already laid out (a SUBENT record).
void write_replacing(OutputBook& book, OutputFile& output,
                     const Record& laid_out, const Record& replaced);

/// Writes a record the tool adds to the subentry (`new_history` or
/// `stamp_continuation`), numbered after the record written before it, and
/// corrects the subentry's BIB record to count it.
void write_added(OutputBook& book, OutputFile& output, NewRecord kind,
                 const FieldValues& values);
/// The same for a record of the text `line` that the pass makes itself (the
/// words a widened year pushed out of a record, as a continuation record).
void write_added_line(OutputBook& book, OutputFile& output,
                      std::string_view line);

/// The subentry number of the new SUBENT record replacing `replaced`: its own
/// three digits in columns 20 to 22 when they pass the number written last,
/// else that number plus 1.
std::int32_t next_subentry_number(OutputBook& book, const Record& replaced);

/// Runs `convert(record, text_end)` with the last column of the record's
/// text: 66 when it has an identification, else 80. Columns 67 to 80 then
/// hold code 0 meanwhile, which the case engine and the scanners take for
/// blanks that match nothing (`text_end` keeps the engine's closing blank out
/// of them too), and come back exactly as read; widening may then push only
/// blanks out of column 66.
template <typename Convert>
void convert_text_columns(Record& record, Convert convert) {
  if (!has_identification(record.text())) {
    convert(record, Record::kColumns);
    return;
  }
  const std::int32_t length = record.RECORD_LEN();
  std::array<char, Record::kColumns - kTextEnd> kept{};
  for (int c = kTextEnd + 1; c <= Record::kColumns; ++c) {
    kept[static_cast<std::size_t>(c - kTextEnd - 1)] = record.column(c);
    record.set_column(c, '\0');
  }
  record.set_length(kTextEnd);
  convert(record, kTextEnd);
  for (int c = kTextEnd + 1; c <= Record::kColumns; ++c) {
    record.set_column(c, kept[static_cast<std::size_t>(c - kTextEnd - 1)]);
  }
  record.set_length(length);
}

}  // namespace exfor
