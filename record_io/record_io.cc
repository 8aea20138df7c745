// Reading and writing records of the input and output files.
#include "record_io/record_io.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "record_io/failure.h"

namespace exfor {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;
constexpr char kEndOfFileMark = 26;  // a line of only this ends the stream
constexpr std::string_view kLineEnd = "\r\n";

// Most bytes of a line that spans refills worth keeping: beyond limit + 2
// the line is too long whether or not it ends in a carriage return, so the
// rest is only counted out, never stored.
std::size_t keep_limit(std::size_t limit) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  return limit > kMax - 2 ? kMax : limit + 2;
}

void append_capped(std::string& to, const char* data, std::size_t size,
                   std::size_t cap) {
  if (to.size() >= cap) return;
  to.append(data, std::min(size, cap - to.size()));
}

}  // namespace

LineReader::LineReader(ByteSource& source)
    : source_(source), buffer_(new char[kBufferSize]) {}

LineReader::Result LineReader::next(std::string_view& line, std::size_t limit) {
  if (finished_) return Result::end_of_file;
  const std::size_t cap = keep_limit(limit);
  long_line_.clear();
  bool complete = false;  // the line ended with a line feed
  for (;;) {
    const char* start = buffer_.get() + begin_;
    const auto* feed =
        static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (feed != nullptr) {
      const auto size = static_cast<std::size_t>(feed - start);
      begin_ += size + 1;
      if (long_line_.empty()) {
        line = std::string_view(start, size);  // the common case: no copy
      } else {
        append_capped(long_line_, start, size, cap);
        line = long_line_;
      }
      complete = true;
      break;
    }
    // No line end in the buffer: keep the start of the line and refill.
    append_capped(long_line_, start, end_ - begin_, cap);
    begin_ = end_ = 0;
    std::size_t count = 0;
    const IoStatus status = source_.read(buffer_.get(), kBufferSize, count);
    if (status == IoStatus::error) {
      line_number_ += 1;  // the line that could not be read
      return Result::error;
    }
    if (status == IoStatus::end_of_file) {
      finished_ = true;
      if (long_line_.empty()) return Result::end_of_file;
      line = long_line_;  // a last line without a line feed
      break;
    }
    end_ = count;
  }
  // A carriage return counts as line end only right before a line feed; a
  // line cut at `cap` is too long anyway, so its last kept byte is no end.
  if (complete && !line.empty() && line.back() == '\r' && line.size() < cap) {
    line.remove_suffix(1);
  }
  if (line.size() == 1 && line.front() == kEndOfFileMark) {
    finished_ = true;
    return Result::end_of_file;
  }
  line_number_ += 1;
  if (line.size() > limit) return Result::too_long;
  return Result::line;
}

InputFile::InputFile(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), lines_(*source_) {}

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)) {
  buffer_.reserve(kBufferSize + 256);
}

OutputFile::~OutputFile() {
  if (closed_) return;
  // Keep what was written, as far as the sink lets us; errors have no one
  // left to be reported to here.
  if (!buffer_.empty()) sink_->write(buffer_.data(), buffer_.size());
  sink_->close();
}

void OutputFile::write_line(std::string_view text) {
  if (closed_) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot write output file after closing it");
  }
  buffer_.append(text);
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kBufferSize) flush();
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  // Close the sink even when the last write fails, so it is not left open.
  const bool written =
      buffer_.empty() || sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  const bool closed = sink_->close();
  if (!written || !closed) {
    throw Failure(FailureKind::write_error, name_, "cannot write output file");
  }
}

void OutputFile::flush() {
  const bool written = sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written) {
    throw Failure(FailureKind::write_error, name_, "cannot write output file");
  }
}

ReadOutcome READ_RECORD(InputFile& input, Record& record) {
  std::string_view line;
  LineReader& lines = input.lines();
  switch (lines.next(line, Record::kColumns)) {
    case LineReader::Result::line:
      record.load(line);
      return ReadOutcome::record;
    case LineReader::Result::end_of_file:
      return ReadOutcome::end_of_file;
    case LineReader::Result::too_long:
      throw Failure(FailureKind::line_too_long, input.name(),
                    "line longer than 80 characters", lines.line_number());
    case LineReader::Result::error:
      break;
  }
  throw Failure(FailureKind::read_error, input.name(), "cannot read input file",
                lines.line_number());
}

void WRITE_RECORD(OutputFile& output, const Record& record) {
  output.write_line(record.text());
}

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
    literal("SUBENT    C"),  blanks(3),  text(Value::acc_num, 5),
    number(Value::count, 3), blanks(44),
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
static_assert(line_length(kNewSubent) == 22,
              "the SUBENT record has 22 columns");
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
