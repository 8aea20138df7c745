// Console lines: the start-up numbers, prompts, messages and record echo.
#include "record_io/console.h"

#include <string>

#include "record_io/failure.h"

namespace exfor {
namespace {

constexpr std::size_t kLineWidth = 80;
// The dialogue is short; a long echo is passed on in pieces of this size.
constexpr std::size_t kPiece = std::size_t{1} << 16;
constexpr const char* kInputName = "standard input";
constexpr const char* kOutputName = "standard output";

// Builds console lines item by item; `line` is the line not yet ended.
class LineBuilder {
 public:
  void add_number(std::int32_t value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (!line_.empty() && line_.size() + width > kLineWidth) end_line();
    // Numbers are right-aligned in their field, with no blank in front.
    line_.append(width - digits.size(), ' ');
    line_.append(digits);
  }

  void add_text(std::string_view text) {
    if (!line_.empty() && line_.size() + text.size() > kLineWidth) end_line();
    if (!line_.empty()) {
      line_.append(text);
      return;
    }
    // First on its line: one blank in front, and cut into pieces while the
    // rest does not fit behind that blank.
    constexpr std::size_t kPiece = kLineWidth - 1;
    while (text.size() > kPiece) {
      line_ = ' ';
      line_.append(text.substr(0, kPiece));
      end_line();
      text.remove_prefix(kPiece);
    }
    line_ = ' ';
    line_.append(text);
  }

  std::string finish() {
    end_line();
    return std::move(lines_);
  }

 private:
  void end_line() {
    lines_.append(line_);
    lines_.append(kLineEnd);
    line_.clear();
  }

  std::string lines_;
  std::string line_;
};

}  // namespace

// An empty item list still ends a line: it prints one empty line.
std::string lay_out_console_lines(std::initializer_list<ConsoleItem> items) {
  LineBuilder lines;
  for (const ConsoleItem& item : items) {
    switch (item.kind()) {
      case ConsoleItem::Kind::text:
        lines.add_text(item.text_value());
        break;
      case ConsoleItem::Kind::int16:
        lines.add_number(item.number(), 7);
        break;
      case ConsoleItem::Kind::int32:
        lines.add_number(item.number(), 12);
        break;
    }
  }
  return lines.finish();
}

Console::Console(ByteSource& input, ByteSink& output)
    : input_source_(input),
      output_sink_(output),
      input_(input, LineReader::Mode::console),
      output_(output, kPiece) {}

Console::~Console() {
  // What the dialogue showed must stay visible even on the way out.
  output_.pass_on_all();
}

void Console::CONSOLE_LINE(std::initializer_list<ConsoleItem> items) {
  if (!output_.write(lay_out_console_lines(items))) fail_write();
}

std::string Console::READ_CONSOLE_LINE() {
  flush();  // the prompt must be seen before the answer is awaited
  std::string_view line;
  switch (input_.next(line, kTypedLimit)) {
    case LineReader::Result::line:
      return std::string(line);
    case LineReader::Result::too_long:
      throw Failure(FailureKind::line_too_long, kInputName,
                    "typed name longer than " + std::to_string(kTypedLimit) +
                        " characters");
    case LineReader::Result::end_of_file:
    case LineReader::Result::text_after_end:  // a console is not read ahead
      throw Failure(FailureKind::end_of_console, kInputName,
                    "console input ended");
    case LineReader::Result::error:
      break;
  }
  const std::string reason = input_source_.error_reason();
  throw Failure(FailureKind::read_error, kInputName,
                with_reason("cannot read console input", reason));
}

void Console::write_line(std::string_view text) {
  if (!output_.write_line(text)) fail_write();
}

void Console::flush() {
  if (!output_.pass_on_all()) fail_write();
}

void Console::fail_write() const {
  const std::string reason = output_sink_.error_reason();
  throw Failure(FailureKind::write_error, kOutputName,
                with_reason("cannot write console output", reason));
}

void ECHO_RECORD(Console& console, const Record& record) {
  // All 80 columns: what earlier records left behind this one shows too.
  console.write_line(record.all_columns());
}

}  // namespace exfor
