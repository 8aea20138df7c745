// Reading and writing records of the input and output files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record_io/files.h"
#include "record_io/record.h"

namespace exfor {

enum class ReadOutcome { record, end_of_file };

/// Reads the next line into columns 1 to n of `record` and sets RECORD_LEN
/// to n; at the end of the file `record` keeps its value. Throws a Failure
/// for a read error and for a line of more than 80 characters.
ReadOutcome read_record_slowly(InputFile& input, Record& record);
inline ReadOutcome READ_RECORD(InputFile& input, Record& record) {
  // Common case: a whole line of at most 80 characters waits in the buffer.
  LineReader& lines = input.lines();
  std::string_view line;
  if (!lines.peek_buffered(line, Record::kColumns)) {
    return read_record_slowly(input, record);
  }
  record.load(line);
  lines.take(line);
  return ReadOutcome::record;
}

/// Writes columns 1 to RECORD_LEN, then the line end. Throws on error.
inline void WRITE_RECORD(OutputFile& output, const Record& record) {
  output.write_line(record.text());
}

/// The shortest record that copy_plain_records moves: one whose columns 1 to
/// 6 are its own.
inline constexpr std::size_t kPlainMinimum = 6;

/// Copies records from `input` to `output` unchanged, leaving `record` as
/// reading each with READ_RECORD would, while the next one is a whole line
/// in the read buffer of kPlainMinimum to 80 characters for which
/// `plain(line)` holds. Gives the count of records copied; the record that
/// stopped the copy is left unread for READ_RECORD.
template <typename Plain>
std::int64_t copy_plain_records(InputFile& input, OutputFile& output,
                                Record& record, Plain plain) {
  // One loop, no call per record but the line search and the output copy.
  // Shorter records stop it: tests of columns 1 to 6 would read columns
  // that earlier records left behind them.
  LineReader& lines = input.lines();
  std::int64_t count = 0;
  std::string_view line;
  // A record is loaded into the buffer only when the next one is shorter:
  // one at least as long would overwrite all of it. The lines stay valid
  // while no read refills the reader's buffer.
  std::string_view unloaded;
  while (lines.peek_buffered(line, Record::kColumns) &&
         line.size() >= kPlainMinimum && plain(line)) {
    if (line.size() < unloaded.size()) record.load(unloaded);
    unloaded = line;
    output.write_line(line);
    lines.take(line);
    ++count;
  }
  if (count > 0) record.load(unloaded);
  return count;
}

}  // namespace exfor
