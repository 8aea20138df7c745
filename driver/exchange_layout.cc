// The record counts, record identifications and subentry numbers of what
// the pass writes.
#include "driver/exchange_layout.h"

#include <limits>

namespace exfor {
namespace {

constexpr int kColumns = Record::kColumns;
constexpr int kSequenceColumn = 75;  // five digits, 75 to 79
constexpr int kSequenceWidth = 5;
constexpr std::int64_t kLastSequence = 99999;  // ENDSUBENT's, never moved
constexpr int kCountWidth = 11;

/// True when `literal` stands from column `first` of the line. The first
/// character is compared on its own: most records fail there, cheaply.
bool reads(std::string_view line, int first, std::string_view literal) {
  const auto from = static_cast<std::size_t>(first - 1);
  return line.size() >= from + literal.size() && line[from] == literal[0] &&
         line.substr(from, literal.size()) == literal;
}

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

/// The number in `width` digits from column `first` of the line, or -1 when
/// those columns are not all digits inside the line.
std::int64_t digits_at(std::string_view line, int first, int width) {
  if (static_cast<int>(line.size()) < first - 1 + width) return -1;
  std::int64_t value = 0;
  for (int c = first; c < first + width; ++c) {
    const char ch = line[static_cast<std::size_t>(c - 1)];
    if (!is_digit(ch)) return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

/// Writes `value` in `width` digits with leading zeros from column `first`.
void put_digits(std::string& line, int first, int width, std::int64_t value) {
  for (int c = first + width - 1; c >= first; --c, value /= 10) {
    line[static_cast<std::size_t>(c - 1)] = static_cast<char>('0' + value % 10);
  }
}

/// Adds `add` to the count in the 11 columns from `first`, when they lie
/// inside the line and hold blanks followed by digits; the sum goes in
/// right-justified without leading zeros. Anything else, and a sum that
/// does not fit, leaves the field as it is.
void add_to_count(std::string& line, int first, std::int64_t add) {
  if (add == 0 || static_cast<int>(line.size()) < first - 1 + kCountWidth) {
    return;
  }
  const auto from = static_cast<std::size_t>(first - 1);
  std::size_t digit = from;
  while (digit < from + kCountWidth && line[digit] == ' ') ++digit;
  if (digit == from + kCountWidth) return;  // blank
  std::int64_t value = 0;
  for (std::size_t i = digit; i < from + kCountWidth; ++i) {
    if (!is_digit(line[i])) return;
    value = value * 10 + (line[i] - '0');
  }
  std::string sum = std::to_string(value + add);
  if (sum.size() > static_cast<std::size_t>(kCountWidth)) return;
  sum.insert(0, static_cast<std::size_t>(kCountWidth) - sum.size(), ' ');
  line.replace(from, static_cast<std::size_t>(kCountWidth), sum);
}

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

/// The BIB record as it must read with the records added so far.
std::string counted_bib(const OutputLayout& layout) {
  std::string line = layout.bib_line;
  add_to_count(line, 12, layout.history_added ? 1 : 0);
  add_to_count(line, 23, layout.added);
  return line;
}

std::string_view last_identification(const OutputLayout& layout) {
  return {layout.last_identification.data(), layout.last_identification_size};
}

void write_line(OutputLayout& layout, OutputFile& output,
                std::string_view line) {
  output.write_line(line);
  note_copied(layout, line);
}

/// `line` padded with blanks to column 66 and followed by `identification`.
std::string with_identification(std::string line,
                                std::string_view identification) {
  line.resize(static_cast<std::size_t>(kTextEnd), ' ');
  line.append(identification);
  return line;
}

}  // namespace

bool has_identification(std::string_view line) {
  if (line.size() <= static_cast<std::size_t>(kTextEnd)) return false;
  return line.substr(static_cast<std::size_t>(kTextEnd))
             .find_first_not_of(' ') != std::string_view::npos;
}

void start_subentry(OutputLayout& layout) {
  layout.added = 0;
  layout.history_added = false;
  layout.in_subentry = true;
  layout.bib_next = true;
  layout.endbib_next = false;
  layout.bib_pending = false;
}

void note_endbib(OutputLayout& layout) { layout.endbib_next = true; }

bool copied_records_need_change(const OutputLayout& layout) {
  return layout.bib_next || layout.endbib_next ||
         (layout.in_subentry && layout.added > 0);
}

void note_copied(OutputLayout& layout, std::string_view line) {
  layout.last_identification_size = 0;
  if (line.size() > static_cast<std::size_t>(kTextEnd)) {
    const std::string_view identification =
        line.substr(static_cast<std::size_t>(kTextEnd),
                    layout.last_identification.size());
    identification.copy(layout.last_identification.data(),
                        identification.size());
    layout.last_identification_size = identification.size();
  }
}

bool is_dated_nosubent(std::string_view line) {
  return reads(line, 1, "NOSUBENT") && reads(line, 26, "  ") &&
         digits_at(line, 28, 6) >= 0;
}

namespace {

/// Writes `text` with the counts, sequence number and NOSUBENT date that the
/// records added to its subentry call for.
void write_changed(OutputLayout& layout, OutputFile& output,
                   std::string_view text, bool endsubent, bool nosubent) {
  std::string& line = layout.scratch;  // no allocation per record
  line.assign(text);
  if (layout.bib_next) {
    layout.bib_next = false;
    layout.bib_pending = reads(line, 1, "BIB");
    if (layout.bib_pending) {
      layout.bib_offset = output.position();
      layout.bib_line = line;
    }
  }
  if (layout.endbib_next) {
    layout.endbib_next = false;
    add_to_count(line, 12, layout.added);
  }
  if (endsubent) add_to_count(line, 12, layout.added);
  if (layout.in_subentry && layout.added > 0) {
    // Records after an added one move on by the records added before them.
    const std::int64_t sequence = sequence_in(identification_of(line));
    if (sequence >= 0 && sequence != kLastSequence &&
        sequence + layout.added <= kLastSequence) {
      put_digits(line, kSequenceColumn, kSequenceWidth,
                 sequence + layout.added);
    }
  }
  if (nosubent) line.replace(25, 2, "19");
  if (endsubent) layout.in_subentry = false;
  write_line(layout, output, line);
}

}  // namespace

void write_input_record(OutputLayout& layout, OutputFile& output,
                        const Record& record) {
  const std::string_view text = record.text();
  // Most records begin with neither "E" nor "N": one look rules out both.
  const char first = text.empty() ? ' ' : text[0];
  const bool endsubent =
      first == 'E' && layout.in_subentry && reads(text, 1, "ENDSUBENT");
  const bool nosubent = first == 'N' && is_dated_nosubent(text);
  if (layout.bib_next || layout.endbib_next ||
      (layout.in_subentry && layout.added > 0) || nosubent) {
    write_changed(layout, output, text, endsubent, nosubent);
    return;
  }
  // Most records, the data above all, go out as read.
  if (endsubent) layout.in_subentry = false;
  write_line(layout, output, text);
}

void write_replacing(OutputLayout& layout, OutputFile& output, Layout kind,
                     const FieldValues& values, const Record& replaced) {
  std::string line = lay_out_fields(kind, values);
  if (has_identification(replaced.text())) {
    line = with_identification(
        std::move(line),
        replaced.text().substr(static_cast<std::size_t>(kTextEnd)));
  }
  write_line(layout, output, line);
}

void write_added(OutputLayout& layout, OutputFile& output, Layout kind,
                 const FieldValues& values) {
  if (kind == Layout::new_history) layout.history_added = true;
  write_added_line(layout, output, lay_out_fields(kind, values));
}

void write_added_line(OutputLayout& layout, OutputFile& output,
                      std::string line) {
  const std::int64_t before = sequence_in(last_identification(layout));
  if (before >= 0 && before < kLastSequence) {
    // Columns 67 to 74 of the record before, the next number, no flag.
    std::string identification(last_identification(layout).substr(0, 8));
    identification.resize(static_cast<std::size_t>(kColumns - kTextEnd), ' ');
    line = with_identification(std::move(line), identification);
    put_digits(line, kSequenceColumn, kSequenceWidth, before + 1);
  }
  if (layout.added < std::numeric_limits<std::int32_t>::max()) ++layout.added;
  if (layout.bib_pending) output.patch(layout.bib_offset, counted_bib(layout));
  write_line(layout, output, line);
}

std::int32_t next_subentry_number(OutputLayout& layout,
                                  const Record& replaced) {
  const std::int64_t own = digits_at(replaced.text(), 20, 3);
  if (own > layout.subentry_number) {
    layout.subentry_number = static_cast<std::int32_t>(own);
  } else if (layout.subentry_number < std::numeric_limits<std::int32_t>::max()) {
    ++layout.subentry_number;
  }
  return layout.subentry_number;
}

}  // namespace exfor
