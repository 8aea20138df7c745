// Reading and writing records of the input and output files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "record_io/platform.h"
#include "record_io/record.h"

namespace exfor {

/// Splits a byte stream into text lines: a line ends at a line feed, one
/// carriage return right before it is dropped, a last line without a line
/// feed still counts, and a line holding only code 26 ends the stream (and
/// every later call sees the end too). Every other byte is ordinary.
class LineReader {
 public:
  enum class Result { line, end_of_file, error, too_long };

  explicit LineReader(ByteSource& source);

  /// Delivers the next line in `line`, valid until the next call. A line of
  /// more than `limit` characters gives too_long (and is skipped).
  Result next(std::string_view& line, std::size_t limit);

  /// The 1-based number of the line that the last call reached.
  std::int64_t line_number() const { return line_number_; }

 private:
  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // one past the last byte read into buffer_
  std::string long_line_;  // a line that spans refills of the buffer
  std::int64_t line_number_ = 0;
  bool finished_ = false;
};

/// The input file, open for reading, with the name that error reports show.
class InputFile {
 public:
  InputFile(std::unique_ptr<ByteSource> source, std::string name);
  const std::string& name() const { return name_; }
  LineReader& lines() { return lines_; }

 private:
  std::unique_ptr<ByteSource> source_;
  std::string name_;
  LineReader lines_;
};

/// The output file, created new; writes are buffered.
class OutputFile {
 public:
  OutputFile(std::unique_ptr<ByteSink> sink, std::string name);
  /// Passes on what is still buffered, so that what was written stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  /// Writes `text` followed by carriage return and line feed.
  void write_line(std::string_view text);
  /// Flushes and closes; throws a write_error Failure when that fails.
  void close();

 private:
  void flush();

  std::unique_ptr<ByteSink> sink_;
  std::string name_;
  std::string buffer_;
  bool closed_ = false;
};

enum class ReadOutcome { record, end_of_file };

/// Reads the next line into columns 1 to n of `record` and sets RECORD_LEN
/// to n; at the end of the file `record` keeps its value. Throws a Failure
/// for a read error and for a line of more than 80 characters.
ReadOutcome READ_RECORD(InputFile& input, Record& record);

/// Writes columns 1 to RECORD_LEN, then the line end. Throws on error.
void WRITE_RECORD(OutputFile& output, const Record& record);

/// The fixed-field lines that the conversion writes.
enum class Layout {
  new_entry,           // "ENTRY     C", ACC_NUM, date: 33 characters
  new_subent,          // "SUBENT    C", ACC_NUM, count: 22 characters
  new_history,         // "HISTORY    (" date "A) QZ:..." : 65 characters
  stamp_continuation,  // 11 blanks, "(" date "A) QZ:..." : 65 characters
  endentry,            // "ENDENTRY"
};

struct FieldValues {
  std::string_view ACC_NUM;  // exactly 5 characters where a layout uses it
  Date date;
  std::int32_t count = 0;    // the subentry count of new_subent
};

/// The line that `layout` makes of `values`, without the line end.
std::string lay_out_fields(Layout layout, const FieldValues& values);

/// Writes that line and the line end. Throws on error.
void WRITE_FIELDS(OutputFile& output, Layout layout, const FieldValues& values);

}  // namespace exfor
