// Console lines: the start-up numbers, prompts, messages and record echo.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "record_io/files.h"
#include "record_io/line_writer.h"
#include "record_io/record.h"

namespace exfor {

/// One item of a console line: a text at its full length (trailing blanks
/// included), or a 16- or 32-bit number.
class ConsoleItem {
 public:
  enum class Kind { text, int16, int32 };

  static ConsoleItem text(std::string_view value) {
    return ConsoleItem(Kind::text, value, 0);
  }
  static ConsoleItem int16(std::int16_t value) {
    return ConsoleItem(Kind::int16, {}, value);
  }
  static ConsoleItem int32(std::int32_t value) {
    return ConsoleItem(Kind::int32, {}, value);
  }

  Kind kind() const { return kind_; }
  std::string_view text_value() const { return text_; }
  std::int32_t number() const { return number_; }

 private:
  ConsoleItem(Kind kind, std::string_view text, std::int32_t number)
      : kind_(kind), text_(text), number_(number) {}

  Kind kind_;
  std::string_view text_;
  std::int32_t number_;
};

/// The console lines, each ending in CR LF, that the items make: lines of at
/// most 80 characters, numbers right-aligned in 7 (16-bit) or 12 (32-bit)
/// columns, a blank before a text that starts a line, a text that does not
/// fit carried to the next line and cut when it does not fit on one.
std::string lay_out_console_lines(std::initializer_list<ConsoleItem> items);

/// The console: standard input for typed answers, standard output for the
/// dialogue and the echo. Output is buffered and flushed before each read
/// and by flush().
class Console {
 public:
  Console(ByteSource& input, ByteSink& output);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void CONSOLE_LINE(std::initializer_list<ConsoleItem> items);

  /// The longest typed line: the longest path that Windows takes.
  static constexpr std::size_t kTypedLimit = 32767;

  /// Reads one typed line without its line end. Throws an end_of_console
  /// Failure when the input has ended, a read_error one when reading fails,
  /// a line_too_long one (having read no further) for a line of more than
  /// kTypedLimit characters.
  std::string READ_CONSOLE_LINE();

  /// Writes `text` exactly, then CR LF.
  void write_line(std::string_view text);

  /// Throws a write_error Failure when the output cannot be written.
  void flush();

 private:
  [[noreturn]] void fail_write() const;

  ByteSource& input_source_;
  ByteSink& output_sink_;
  LineReader input_;
  LineWriter output_;
};

/// Shows all 80 columns of `record` as one console line, code 0 included.
void ECHO_RECORD(Console& console, const Record& record);

}  // namespace exfor
