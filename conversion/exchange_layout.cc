// The record counts, record identifications and subentry numbers of what
// the pass writes.
#include "conversion/exchange_layout.h"

#include <limits>
#include <string>
#include <string_view>

namespace exfor {
namespace {

constexpr int kColumns = Record::kColumns;
constexpr int kSequenceColumn = 75;  // five digits, 75 to 79
constexpr int kSequenceWidth = 5;
constexpr std::int64_t kLastSequence = 99999;  // ENDSUBENT's, never moved
constexpr int kCountWidth = 11;

/// The sequence number in `identification`, columns 67 on of a line, or -1
/// when they are blank or hold none.
std::int64_t sequence_in(std::string_view identification) {
  if (identification.find_first_not_of(' ') == std::string_view::npos) {
    return -1;
  }
  return digits_at(identification, kSequenceColumn - kTextEnd, kSequenceWidth);
}

std::string_view identification_of(std::string_view line) {
  return line.size() > static_cast<std::size_t>(kTextEnd)
             ? line.substr(static_cast<std::size_t>(kTextEnd))
             : std::string_view();
}

/// "3 records were added".
std::string records_added(std::int64_t added) {
  return std::to_string(added) +
         (added == 1 ? " record was added" : " records were added");
}

/// Tells the observer of a count field that add_to_count kept: `what` names
/// the field, `line` is the input record that holds it, `added` what the
/// count should have grown by.
void tell_count_kept(const OutputBook& book, CountChange change,
                     std::int64_t line, std::string_view what,
                     std::string_view added) {
  if (change == CountChange::done || !book.events) return;
  std::string message = std::string(what) + " left as read (";
  message += change == CountChange::blank ? "blank"
             : change == CountChange::not_a_number
                 ? "not a right-justified number"
                 : "the sum does not fit";
  message += "), although ";
  message += added;
  book.events.report(PassEventKind::count_kept, line, message);
}

/// tell_count_kept() for a count that should have grown by the records
/// added; the message is only made when someone hears it.
void tell_records_count_kept(const OutputBook& book, CountChange change,
                             std::int64_t line, std::string_view what) {
  if (change == CountChange::done || !book.events) return;
  tell_count_kept(book, change, line, what, records_added(book.added));
}

/// Tells the observer of a sequence number that could not move on.
void tell_sequence_kept(const OutputBook& book, std::int64_t sequence) {
  if (!book.events) return;
  std::string message =
      "sequence number " + std::to_string(sequence) + " left as read: ";
  message += sequence == kLastSequence ? "99999 is never moved on, although "
                                       : "moved on it would pass 99999, as ";
  message += records_added(book.added) + " before it";
  book.events.report(PassEventKind::identification, book.events.line(),
                     message);
}

std::string_view last_identification(const OutputBook& book) {
  return {book.last_identification.data(), book.last_identification_size};
}

void write_line(OutputBook& book, OutputFile& output, const Record& record) {
  // The buffer holds 80 columns, which the short-line write copies at once.
  output.write_short_line(record.text());
  note_copied(book, record.text());
}

/// Pads `record` with blanks to column 66 and puts `identification` behind.
void put_identification(Record& record, std::string_view identification) {
  for (int c = record.RECORD_LEN() + 1; c <= kTextEnd; ++c) {
    record.set_column(c, ' ');
  }
  record.set_length(kTextEnd);
  for (const char ch : identification) {
    record.set_length(record.RECORD_LEN() + 1);
    record.set_column(record.RECORD_LEN(), ch);
  }
}

}  // namespace

void start_subentry(OutputBook& book) {
  book.added = 0;
  book.history_added = false;
  book.in_subentry = true;
  book.bib_next = true;
  book.endbib_next = false;
  book.bib_pending = false;
  book.bib_kept = 0;
}

void note_endbib(OutputBook& book) { book.endbib_next = true; }

bool is_dated_nosubent(std::string_view line) {
  return reads_at(line, 1, "NOSUBENT") && reads_at(line, 26, "  ") &&
         digits_at(line, 28, 6) >= 0;
}

void note_bib(OutputBook& book, const OutputFile& output,
              const Record& record) {
  book.bib_next = false;
  book.bib_pending = reads_at(record.text(), 1, "BIB");
  if (book.bib_pending) {
    book.bib_offset = output.position();
    book.bib = record;
    book.bib_record = book.events.line();
  }
}

void write_changed(OutputBook& book, OutputFile& output, const Record& read,
                   bool endsubent, bool nosubent) {
  const std::string_view text = read.text();
  Record record;
  record.load(text);
  if (book.endbib_next) {
    book.endbib_next = false;
    tell_records_count_kept(
        book, add_to_count(record, 12, kCountWidth, book.added),
        book.events.line(),
        "the record count of the ENDBIB record (columns 12-22)");
  }
  if (endsubent) {
    tell_records_count_kept(
        book, add_to_count(record, 12, kCountWidth, book.added),
        book.events.line(),
        "the record count of the ENDSUBENT record (columns 12-22)");
  }
  if (sequences_move_on(book)) {
    // ENDSUBENT's 99999 is meant to stay.
    const std::int64_t sequence = sequence_in(identification_of(text));
    if (sequence >= 0 && sequence != kLastSequence &&
        sequence + book.added <= kLastSequence) {
      put_digits(record, kSequenceColumn, kSequenceWidth,
                 sequence + book.added);
    } else if (sequence >= 0 && !(endsubent && sequence == kLastSequence)) {
      tell_sequence_kept(book, sequence);
    }
  }
  if (nosubent) put_digits(record, 26, 2, 19);
  if (endsubent) book.in_subentry = false;
  write_line(book, output, record);
}

void write_replacing(OutputBook& book, OutputFile& output, NewRecord kind,
                     const FieldValues& values, const Record& replaced) {
  Record record;
  lay_out_fields_into(record, kind, values);
  write_replacing(book, output, record, replaced);
}

void write_replacing(OutputBook& book, OutputFile& output,
                     const Record& laid_out, const Record& replaced) {
  if (!has_identification(replaced.text())) {
    write_line(book, output, laid_out);
    return;
  }
  Record record = laid_out;
  put_identification(record, identification_of(replaced.text()));
  write_line(book, output, record);
}

void write_added(OutputBook& book, OutputFile& output, NewRecord kind,
                 const FieldValues& values) {
  if (kind == NewRecord::new_history) book.history_added = true;
  Record record;
  lay_out_fields_into(record, kind, values);
  write_added_line(book, output, record.text());
}

void write_added_line(OutputBook& book, OutputFile& output,
                      std::string_view line) {
  Record record;
  record.load(line);
  const std::int64_t before = sequence_in(last_identification(book));
  if (before >= 0 && before < kLastSequence) {
    // Columns 67 to 74 of the record before, the next number, no flag.
    std::string identification(last_identification(book).substr(0, 8));
    identification.resize(static_cast<std::size_t>(kColumns - kTextEnd), ' ');
    put_identification(record, identification);
    put_digits(record, kSequenceColumn, kSequenceWidth, before + 1);
  } else if (before == kLastSequence && book.events) {
    // The added record goes in right before the record in hand.
    book.events.report(PassEventKind::identification, book.events.line(),
                       "the record added before this one has no "
                       "identification: the record before it has sequence "
                       "number 99999");
  }
  if (book.added < std::numeric_limits<std::int32_t>::max()) ++book.added;
  if (book.bib_pending) {
    // The BIB record as it must read with the records added so far; each
    // count field it keeps is told once per subentry.
    Record bib = book.bib;
    const CountChange keywords =
        add_to_count(bib, 12, kCountWidth, book.history_added ? 1 : 0);
    const CountChange records = add_to_count(bib, 23, kCountWidth, book.added);
    if (keywords != CountChange::done && (book.bib_kept & 1) == 0) {
      book.bib_kept |= 1;
      tell_count_kept(book, keywords, book.bib_record,
                      "the keyword count of the BIB record (columns 12-22)",
                      "a HISTORY keyword was added");
    }
    if (records != CountChange::done && (book.bib_kept & 2) == 0) {
      book.bib_kept |= 2;
      tell_records_count_kept(
          book, records, book.bib_record,
          "the record count of the BIB record (columns 23-33)");
    }
    output.patch(book.bib_offset, bib.text());
  }
  write_line(book, output, record);
}

std::int32_t next_subentry_number(OutputBook& book, const Record& replaced) {
  // Read here as digits_at(text, 20, 3) reads them: the general loop costs
  // more than the rest of a SUBENT record's cycle.
  const std::string_view text = replaced.text();
  std::int32_t own = -1;
  if (text.size() >= 22) {
    const auto digit = [&](std::size_t at) {
      return static_cast<unsigned>(static_cast<unsigned char>(text[at])) -
             unsigned{'0'};
    };
    const unsigned hundreds = digit(19), tens = digit(20), ones = digit(21);
    if (hundreds <= 9 && tens <= 9 && ones <= 9) {
      own = static_cast<std::int32_t>(hundreds * 100 + tens * 10 + ones);
    }
  }
  if (own > book.subentry_number) {
    book.subentry_number = static_cast<std::int32_t>(own);
  } else if (book.subentry_number < std::numeric_limits<std::int32_t>::max()) {
    ++book.subentry_number;
  }
  return book.subentry_number;
}

}  // namespace exfor
