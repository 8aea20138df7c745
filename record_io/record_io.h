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

namespace bulk_copy {

inline constexpr auto kColumns = static_cast<std::size_t>(Record::kColumns);

/// The lines that a copy took, for rebuilding the record buffer at its end:
/// the start of the latest line of each length from 0 to 80 that occurred
/// (all in one read buffer, so later lines lie further on), and a flag for
/// each length that occurred. Only the flags are cleared per copy, so a copy
/// of few lines costs no walk over all lengths.
struct Taken {
  Taken() { std::memset(seen, 0, sizeof seen); }
  void add(const char* line, std::size_t size) {
    last[size] = line;
    seen[size] = 1;
  }
  const char* last[kColumns + 1];
  alignas(16) char seen[128];  // 128: read as two 64-byte masks
};

/// Lays the lines of `taken` over columns 1 to `width` of `columns` as
/// loading all of them in their order would: column c ends up with the
/// latest line of c characters or more. Gives the length of the latest line
/// of all, or -1 when there is none.
inline std::int32_t lay_over(const Taken& taken, char* columns,
                             std::size_t width) {
  // The lengths that occurred, from the longest down: the latest line of a
  // length or more changes only where a line is later than all longer ones,
  // and the columns between two such lengths come from one line.
  std::uint64_t seen[2] = {~byte_mask64(taken.seen, 0),
                           ~byte_mask64(taken.seen + 64, 0)};
  const char* from = nullptr;  // the latest line of `top` characters or more
  std::size_t top = 0;
  for (int word = 1; word >= 0; --word) {
    for (std::uint64_t bits = seen[word]; bits != 0;) {
      const int bit = highest_bit(bits);
      bits ^= std::uint64_t{1} << bit;
      const auto size = static_cast<std::size_t>(word * 64 + bit);
      const char* const line = taken.last[size];
      if (from != nullptr && line < from) continue;
      if (from != nullptr && size < width) {
        const std::size_t upto = top < width ? top : width;
        std::memcpy(columns + size, from + size, upto - size);
      }
      from = line;
      top = size;
    }
  }
  if (from == nullptr) return -1;
  std::memcpy(columns, from, top < width ? top : width);
  return static_cast<std::int32_t>(top);
}

/// The tests of READ_RECORD and of `plain` for a line of the read buffer
/// after the lines of `taken` were copied: true when the line is copied too.
template <typename Plain>
bool passes(std::string_view line, Plain& plain, const Record& record,
            const Taken& taken) {
  if (line.size() > kColumns || LineReader::is_end_of_file_mark(line)) {
    return false;
  }
  if (line.size() >= kPlainColumns) return plain(line);
  char head[kPlainColumns];
  record.all_columns().copy(head, kPlainColumns);
  lay_over(taken, head, kPlainColumns);
  line.copy(head, line.size());
  return plain(std::string_view(head, kPlainColumns));
}

}  // namespace bulk_copy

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
  // The buffered lines are split 64 bytes at a time by one compare, each
  // line is written by a fixed copy, and most lines need no test at all.
  using bulk_copy::kColumns;
  static_assert(LineReader::kReadableFromLine >= kColumns &&
                    LineReader::kReadableAhead >= 64,
                "a line of the read buffer is written by a fixed copy");
  constexpr std::size_t kBlock = 64;
  // The most bytes that the lines ending in one block write: they hold at
  // most the block and, before it, the start of a line of 80 characters and
  // a CR; each line's LF becomes CR LF; the last fixed copy writes up to 80
  // bytes from its line's start.
  constexpr std::size_t kBlockOutput =
      kBlock + kColumns + 1 + (kBlock + 1) + kColumns;
  LineReader& lines = input.lines();
  const std::string_view buffered = lines.buffered();
  const char* const first = buffered.data();
  const char* const end = first + buffered.size();
  const char* start = first;  // of the next line
  std::int64_t count = 0;
  // What the record buffer is rebuilt from at the end, while the lines are
  // still in the read buffer (nothing refills it meanwhile).
  bulk_copy::Taken taken;
  static_assert(LineWriter::kDirectRoom >= kBlockOutput,
                "the lines of a block are written into the output buffer");
  char* to = output.room_begin();  // where the next line goes
  char* piece_end = output.piece_end();
  // The line feeds of a block: it lies in the read buffer and its slack, so
  // the loads are sound, and the slack holds no line feed.
  if (first == end) return 0;
  const char* block = first;
  std::uint64_t feeds = byte_mask64(block, '\n');  // those not yet reached
  for (;;) {
    if (feeds == 0) {
      block += kBlock;
      if (block >= end) break;
      feeds = byte_mask64(block, '\n');
      if (to >= piece_end) {  // the writer passes the full piece on
        output.wrote_to(to);
        to = output.room_begin();
        piece_end = output.piece_end();
      }
      continue;
    }
    const char* const feed = block + lowest_bit(feeds);
    feeds &= feeds - 1;
    auto size = static_cast<std::size_t>(feed - start);
    if (size != 0 && feed[-1] == '\r') --size;
    const std::string_view line(start, size);
    if (size - kPlainColumns > kColumns - kPlainColumns || stops.has(*start)) {
      if (!bulk_copy::passes(line, plain, record, taken)) break;
    } else {
      assert(plain(line));  // `stops` holds what `plain` can fail at
    }
    taken.add(start, size);
    std::memcpy(to, start, kColumns);   // the bytes past the line are
    std::memcpy(to + size, "\r\n", 2);  // written over later
    to += size + 2;
    start = feed + 1;
    ++count;
  }
  output.wrote_to(to);
  lines.take_buffered(static_cast<std::size_t>(start - first), count);
  if (count > 0) {
    record.set_length(bulk_copy::lay_over(taken, record.data(), kColumns));
  }
  return count;
}

}  // namespace exfor
