// The records that the conversion writes afresh.
#include "conversion/new_records.h"

namespace exfor {

// The fixed-field lines: each layout is a constant list of fields, laid
// out by one small engine and checked for its length when compiling.
namespace {

enum class Value { none, acc_num, year, month, day, count };

struct Field {
  enum class Kind { literal, blanks, text, number };
  Kind kind;
  std::string_view literal;
  int width;
  Value value;
};

constexpr Field literal(std::string_view text) {
  return {Field::Kind::literal, text, static_cast<int>(text.size()),
          Value::none};
}
constexpr Field blanks(int count) {
  return {Field::Kind::blanks, {}, count, Value::none};
}
constexpr Field text(Value value, int width) {
  return {Field::Kind::text, {}, width, value};
}
constexpr Field number(Value value, int width) {
  return {Field::Kind::number, {}, width, value};
}

constexpr std::string_view kStampText =
    "A) QZ:Updated to new date formats,lower case.";
static_assert(kStampText.size() == 45, "the stamp text has 45 characters");

constexpr Field kNewEntry[] = {
    literal("ENTRY     C"),  blanks(6),
    text(Value::acc_num, 5), blanks(3),
    number(Value::year, 4),  number(Value::month, 2),
    number(Value::day, 2),   blanks(33),
};
constexpr Field kNewSubent[] = {
    literal("SUBENT    C"),  blanks(3),
    text(Value::acc_num, 5), number(Value::count, 3),
    blanks(3),               number(Value::year, 4),
    number(Value::month, 2), number(Value::day, 2),
    blanks(33),
};
constexpr Field kNewHistory[] = {
    literal("HISTORY"),
    blanks(4),
    literal("("),
    number(Value::year, 4),
    number(Value::month, 2),
    number(Value::day, 2),
    literal(kStampText),
};
constexpr Field kStampContinuation[] = {
    blanks(11),
    literal("("),
    number(Value::year, 4),
    number(Value::month, 2),
    number(Value::day, 2),
    literal(kStampText),
};
constexpr Field kEndentry[] = {literal("ENDENTRY")};

// The length of the line a layout makes: blanks at its end write nothing.
template <std::size_t N>
constexpr int line_length(const Field (&fields)[N]) {
  int length = 0;
  int written = 0;
  for (const Field& field : fields) {
    length += field.width;
    if (field.kind != Field::Kind::blanks) written = length;
  }
  return written;
}

static_assert(line_length(kNewEntry) == 33, "the ENTRY record has 33 columns");
static_assert(line_length(kNewSubent) == 33,
              "the SUBENT record has 33 columns");
static_assert(line_length(kNewHistory) == 65,
              "the HISTORY record has 65 columns");
static_assert(line_length(kStampContinuation) == 65,
              "the stamp record has 65 columns");
static_assert(line_length(kEndentry) == 8, "the ENDENTRY record has 8 columns");

std::int64_t number_of(Value value, const FieldValues& values) {
  switch (value) {
    case Value::year:
      return values.date.year;
    case Value::month:
      return values.date.month;
    case Value::day:
      return values.date.day;
    case Value::count:
      return values.count;
    case Value::acc_num:
    case Value::none:
      break;
  }
  return 0;
}

// A number in `width` digits with leading zeros; a number that does not fit
// (or is negative) fills the field with asterisks.
void append_number(std::string& line, std::int64_t value, int width) {
  std::int64_t bound = 1;
  for (int i = 0; i < width; ++i) bound *= 10;
  if (value < 0 || value >= bound) {
    line.append(static_cast<std::size_t>(width), '*');
    return;
  }
  line.append(static_cast<std::size_t>(width), '0');
  for (std::size_t i = line.size(); value > 0; value /= 10) {
    line[--i] = static_cast<char>('0' + value % 10);
  }
}

template <std::size_t N>
std::string lay_out(const Field (&fields)[N], const FieldValues& values) {
  std::string line;
  std::size_t written = 0;
  for (const Field& field : fields) {
    const auto width = static_cast<std::size_t>(field.width);
    switch (field.kind) {
      case Field::Kind::literal:
        line.append(field.literal);
        break;
      case Field::Kind::blanks:
        line.append(width, ' ');
        continue;  // blanks count only when something follows them
      case Field::Kind::text: {
        // Keep the columns fixed even for a value of the wrong width.
        const std::string_view value =
            (field.value == Value::acc_num ? values.ACC_NUM
                                           : std::string_view())
                .substr(0, width);
        line.append(value);
        line.append(width - value.size(), ' ');
        break;
      }
      case Field::Kind::number:
        append_number(line, number_of(field.value, values), field.width);
        break;
    }
    written = line.size();
  }
  line.resize(written);
  return line;
}

}  // namespace

std::string lay_out_fields(Layout layout, const FieldValues& values) {
  switch (layout) {
    case Layout::new_entry:
      return lay_out(kNewEntry, values);
    case Layout::new_subent:
      return lay_out(kNewSubent, values);
    case Layout::new_history:
      return lay_out(kNewHistory, values);
    case Layout::stamp_continuation:
      return lay_out(kStampContinuation, values);
    case Layout::endentry:
      return lay_out(kEndentry, values);
  }
  return {};
}

void WRITE_FIELDS(OutputFile& output, Layout layout,
                  const FieldValues& values) {
  output.write_line(lay_out_fields(layout, values));
}

}  // namespace exfor
