// Reading and writing records of the input and output files.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "record_io/bits.h"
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

/// A set of characters, one flag each, for a test of a record's first one.
class FirstChars {
 public:
  constexpr explicit FirstChars(std::string_view chars) : flags_{} {
    for (const char c : chars) flags_[static_cast<unsigned char>(c)] = true;
  }
  constexpr bool has(char c) const {
    return flags_[static_cast<unsigned char>(c)];
  }

 private:
  bool flags_[256];
};

/// Copies records from `input` to `output` unchanged, leaving `record` as
/// reading each with READ_RECORD would, while the next one is a whole line
/// in the read buffer of at most 80 characters for which `plain(columns)`
/// holds. `columns` is the line itself when it has kPlainColumns characters
/// or more; for a shorter one (a short data row, an empty line) it is
/// columns 1 to kPlainColumns of the buffer after its read, which keep what
/// earlier records left behind it, as the keyword tests see them. `stops`
/// holds every first character of `columns` at which `plain` can fail: a
/// line of kPlainColumns characters or more that starts with another one is
/// copied without the test. Gives the count of records copied; the record
/// that stopped the copy is left unread for READ_RECORD.
template <typename Plain>
std::int64_t copy_plain_records(InputFile& input, OutputFile& output,
                                Record& record, Plain plain,
                                const FirstChars& stops) {
  // The buffered lines are split 64 bytes at a time by one compare, and each
  // line is written by a fixed copy: no library call, and no test of `plain`
  // for most lines.
  static_assert(LineReader::kReadableFromLine >= Record::kColumns &&
                    LineReader::kReadableAhead >= 64,
                "a line of the read buffer is written by a fixed copy");
  constexpr std::size_t kBlock = 64;
  constexpr auto kColumns = static_cast<std::size_t>(Record::kColumns);
  // The most bytes the lines ending in one block write: those lines hold at
  // most the block and the start of a line of 80 characters and CR before
  // it, each line's LF becomes CR LF, and the last fixed copy writes up to
  // 80 bytes from the last line's start.
  constexpr std::size_t kBlockOutput =
      kBlock + kColumns + 1 + (kBlock + 1) + kColumns;
  LineReader& lines = input.lines();
  const std::string_view buffered = lines.buffered();
  const char* const first = buffered.data();
  const char* const end = first + buffered.size();
  const char* start = first;  // of the next line
  std::int64_t count = 0;
  std::size_t last_size = 0;
  // The start of the last line copied of each length from 1 to 80, nullptr
  // for none: what the record buffer is rebuilt from at the end, while the
  // lines are still in the read buffer (no read refills it meanwhile).
  const char* last_of_size[kColumns + 1] = {};
  // Columns 1 to kPlainColumns of the buffer as the reads so far left them.
  // A line of kPlainColumns or more overwrites them all, so only the last
  // such line is kept, and copied in when a shorter line needs the columns.
  char head[kPlainColumns];
  record.all_columns().copy(head, kPlainColumns);
  const char* head_line = nullptr;

  bool going = true;
  for (const char* block = start; going && block < end; block += kBlock) {
    std::uint64_t feeds = byte_mask64(block, '\n');
    if (static_cast<std::size_t>(end - block) < kBlock) {
      feeds &= (std::uint64_t{1} << (end - block)) - 1;  // no line's bytes
    }
    // Near the end of the output piece each line goes the usual way.
    char* out = output.room(kBlockOutput);
    while (feeds != 0) {
      const char* const feed = block + lowest_bit(feeds);
      feeds &= feeds - 1;
      std::size_t size = static_cast<std::size_t>(feed - start);
      if (size != 0 && feed[-1] == '\r') --size;
      const std::string_view line(start, size);
      if (size - kPlainColumns > kColumns - kPlainColumns ||
          stops.has(*start)) {
        // The exact tests of READ_RECORD and of `plain`.
        if (size > kColumns || (size == 1 && *start == 26)) {
          going = false;
          break;
        }
        std::string_view columns = line;
        if (size < kPlainColumns) {
          if (head_line != nullptr) {
            std::memcpy(head, head_line, kPlainColumns);
          }
          head_line = nullptr;
          line.copy(head, size);
          columns = std::string_view(head, kPlainColumns);
        }
        if (!plain(columns)) {
          going = false;
          break;
        }
      } else {
        assert(plain(line));  // `stops` holds what `plain` can fail at
      }
      if (size >= kPlainColumns) head_line = start;
      if (size != 0) last_of_size[size] = start;
      last_size = size;
      if (out != nullptr) {
        std::memcpy(out, start, kColumns);   // the bytes past the line are
        std::memcpy(out + size, "\r\n", 2);  // written over later
        out += size + 2;
      } else {
        output.write_short_line(line);
      }
      start = feed + 1;
      ++count;
    }
    if (out != nullptr) output.wrote_to(out);
  }
  lines.take_buffered(static_cast<std::size_t>(start - first), count);

  if (count > 0) {
    // Column c holds the last line of c characters or more.
    const char* from = nullptr;
    for (std::size_t c = kColumns; c >= 1; --c) {
      const char* line = last_of_size[c];
      if (line != nullptr && (from == nullptr || line > from)) from = line;
      if (from != nullptr) record.set_column(static_cast<int>(c), from[c - 1]);
    }
    record.set_length(static_cast<std::int32_t>(last_size));
  }
  return count;
}

}  // namespace exfor
