// Reading and writing records of the input and output files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

/// How many leading columns copy_plain_records hands to `plain`.
inline constexpr std::size_t kPlainColumns = 6;

/// Copies records from `input` to `output` unchanged, leaving `record` as
/// reading each with READ_RECORD would, while the next one is a whole line
/// in the read buffer of at most 80 characters for which `plain(columns)`
/// holds. `columns` is the line itself when it has kPlainColumns characters
/// or more; for a shorter one (a short data row, an empty line) it is
/// columns 1 to kPlainColumns of the buffer after its read, which keep what
/// earlier records left behind it, as the keyword tests see them. Gives the
/// count of records copied; the record that stopped the copy is left unread
/// for READ_RECORD.
template <typename Plain>
std::int64_t copy_plain_records(InputFile& input, OutputFile& output,
                                Record& record, Plain plain) {
  // One loop, no library call per record: the line search and the copies
  // are inline.
  static_assert(LineReader::kReadableFromLine >= LineWriter::kShortLine &&
                    LineWriter::kShortLine >= Record::kColumns,
                "a line of the read buffer is written by a fixed copy");
  LineReader& lines = input.lines();
  std::int64_t count = 0;
  std::string_view line;
  // Columns 1 to kPlainColumns of the buffer as the reads so far left them.
  // A line of kPlainColumns or more overwrites them all, so only the last
  // such line is kept, and copied in when a shorter line needs the columns.
  char head[kPlainColumns];
  record.all_columns().copy(head, kPlainColumns);
  const char* head_line = nullptr;
  // The buffer after the loop is loaded from the lines of this stack: each
  // line copied pops those no longer than it (it would overwrite all their
  // columns), so the lengths fall from the bottom up and loading them in
  // that order leaves every column as the last line that reached it. The
  // lines stay valid while no read refills the reader's buffer. Entry 0 is
  // longer than any line, so the pops need no test for the bottom.
  const char* load_data[Record::kColumns + 2];  // left unset: no clearing
  std::size_t load_size[Record::kColumns + 2];  // per call
  load_size[0] = ~std::size_t{0};
  std::size_t depth = 1;
  while (lines.peek_buffered(line, Record::kColumns)) {
    std::string_view columns = line;
    if (line.size() < kPlainColumns) {
      if (head_line != nullptr) std::memcpy(head, head_line, kPlainColumns);
      head_line = nullptr;
      line.copy(head, line.size());
      columns = std::string_view(head, kPlainColumns);
    }
    if (!plain(columns)) break;
    if (line.size() >= kPlainColumns) head_line = line.data();
    while (load_size[depth - 1] <= line.size()) --depth;
    load_data[depth] = line.data();
    load_size[depth++] = line.size();
    output.write_short_line(line);
    lines.take(line);
    ++count;
  }
  for (std::size_t i = 1; i < depth; ++i) {
    record.load(std::string_view(load_data[i], load_size[i]));
  }
  return count;
}

}  // namespace exfor
