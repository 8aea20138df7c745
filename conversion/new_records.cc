// The records that the conversion writes afresh.
#include "conversion/new_records.h"

#include "record_io/record.h"

namespace exfor {

// The fixed-field lines: each record is a constant list of fields, laid
// out by one small engine and checked for its length when compiling.
namespace {

enum class Value { none, acc_num, year, month, day, subentry_number };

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
    literal("SUBENT    C"),
    blanks(3),
    text(Value::acc_num, 5),
    number(Value::subentry_number, 3),
    blanks(3),
    number(Value::year, 4),
    number(Value::month, 2),
    number(Value::day, 2),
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

// The length of the line a record makes: blanks at its end write nothing.
// Fields that reach past the record make no line.
template <std::size_t N>
constexpr int line_length(const Field (&fields)[N]) {
  int length = 0;
  int written = 0;
  for (const Field& field : fields) {
    length += field.width;
    if (field.kind != Field::Kind::blanks) written = length;
  }
  return length <= Record::kColumns ? written : -1;
}

static_assert(line_length(kNewEntry) == 33, "the ENTRY record has 33 columns");
static_assert(line_length(kNewSubent) == 33,
              "the SUBENT record has 33 columns");
static_assert(line_length(kNewHistory) == 65,
              "the HISTORY record has 65 columns");
static_assert(line_length(kStampContinuation) == 65,
              "the stamp record has 65 columns");
static_assert(line_length(kEndentry) == 8, "the ENDENTRY record has 8 columns");

/// Where a record's field that takes a value lies.
struct Place {
  int column;  // 0 when no field takes the value
  int width;
};

template <std::size_t N>
constexpr Place place_of(const Field (&fields)[N], Value value) {
  int column = 1;
  for (const Field& field : fields) {
    if (field.value == value) return {column, field.width};
    column += field.width;
  }
  return {0, 0};
}

constexpr Place kSubentryNumber = place_of(kNewSubent, Value::subentry_number);
static_assert(kSubentryNumber.column == 20 && kSubentryNumber.width == 3,
              "the subentry number of a SUBENT record is in columns 20-22");

/// What a record's fields take their values from.
struct Values {
  const FieldValues& run;
  std::int32_t subentry_number;
};

std::int64_t number_of(Value value, const Values& values) {
  switch (value) {
    case Value::year:
      return values.run.date.year;
    case Value::month:
      return values.run.date.month;
    case Value::day:
      return values.run.date.day;
    case Value::subentry_number:
      return values.subentry_number;
    case Value::acc_num:
    case Value::none:
      break;
  }
  return 0;
}

// A number in `width` digits with leading zeros; a number that does not fit
// (or is negative) fills the field with asterisks.
void put_number(Record& record, int first, int width, std::int64_t value) {
  std::int64_t bound = 1;
  for (int i = 0; i < width; ++i) bound *= 10;
  if (value >= 0 && value < bound) {
    put_digits(record, first, width, value);
    return;
  }
  for (int c = first; c < first + width; ++c) record.set_column(c, '*');
}

template <std::size_t N>
void lay_out(const Field (&fields)[N], const Values& values, Record& target) {
  // Laid out in a record of its own, which no value can alias, then copied.
  Record record;
  int column = 1;
  int written = 0;
  for (const Field& field : fields) {
    switch (field.kind) {
      case Field::Kind::literal:
        for (const char ch : field.literal) record.set_column(column++, ch);
        break;
      case Field::Kind::blanks:
        for (int i = 0; i < field.width; ++i) record.set_column(column++, ' ');
        continue;  // blanks count only when something follows them
      case Field::Kind::text: {
        // Keep the columns fixed even for a value of the wrong width.
        const std::string_view value = field.value == Value::acc_num
                                           ? values.run.ACC_NUM
                                           : std::string_view();
        for (int i = 0; i < field.width; ++i) {
          const auto at = static_cast<std::size_t>(i);
          record.set_column(column++, at < value.size() ? value[at] : ' ');
        }
        break;
      }
      case Field::Kind::number:
        put_number(record, column, field.width, number_of(field.value, values));
        column += field.width;
        break;
    }
    written = column - 1;
  }
  record.set_length(written);
  target = record;
}

}  // namespace

void lay_out_fields_into(Record& record, NewRecord kind,
                         const FieldValues& values,
                         std::int32_t subentry_number) {
  const Values all{values, subentry_number};
  switch (kind) {
    case NewRecord::new_entry:
      return lay_out(kNewEntry, all, record);
    case NewRecord::new_subent:
      return lay_out(kNewSubent, all, record);
    case NewRecord::new_history:
      return lay_out(kNewHistory, all, record);
    case NewRecord::stamp_continuation:
      return lay_out(kStampContinuation, all, record);
    case NewRecord::endentry:
      return lay_out(kEndentry, all, record);
  }
  record.set_length(0);
}

NewSubentRecords::NewSubentRecords(const FieldValues& values) {
  lay_out_fields_into(record_, NewRecord::new_subent, values);
}

const Record& NewSubentRecords::with_number(std::int32_t subentry_number) {
  put_number(record_, kSubentryNumber.column, kSubentryNumber.width,
             subentry_number);
  return record_;
}

std::string lay_out_fields(NewRecord kind, const FieldValues& values,
                           std::int32_t subentry_number) {
  Record record;
  lay_out_fields_into(record, kind, values, subentry_number);
  return std::string(record.text());
}

void WRITE_FIELDS(OutputFile& output, NewRecord kind, const FieldValues& values,
                  std::int32_t subentry_number) {
  Record record;
  lay_out_fields_into(record, kind, values, subentry_number);
  output.write_line(record.text());
}

}  // namespace exfor
