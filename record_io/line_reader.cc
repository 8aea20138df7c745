// Splitting a byte stream into text lines.
#include "record_io/line_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "record_io/bits.h"

namespace exfor {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;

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

LineReader::LineReader(ByteSource& source, Mode mode)
    // Not zeroed: nothing is loaded from the buffer before the first read,
    // and every read zeroes the slack past its bytes.
    : source_(source), buffer_(new char[kBufferSize + kSlack]), mode_(mode) {}

const char* LineReader::search_feed(std::size_t from) {
  if (from >= end_) return nullptr;
#if defined(CHANGE_CASE_SSE2)
  // The slack past the bytes read holds no line feed: no mask needed.
  const std::uint64_t feeds[2] = {byte_mask64(buffer_.get() + from, '\n'),
                                  byte_mask64(buffer_.get() + from + 64, '\n')};
  const std::size_t read = end_ - from;
  window_ = from;
  feeds_[0] = feeds[0];
  feeds_[1] = feeds[1];
  if (feeds[0] != 0) return buffer_.get() + from + lowest_bit(feeds[0]);
  if (feeds[1] != 0) return buffer_.get() + from + 64 + lowest_bit(feeds[1]);
  if (read <= kWindow) return nullptr;
  from += kWindow;  // a long line: the library search goes on
#endif
  return static_cast<const char*>(
      std::memchr(buffer_.get() + from, '\n', end_ - from));
}

LineReader::Result LineReader::next_slowly(std::string_view& line,
                                           std::size_t limit) {
  if (finished_) return Result::end_of_file;
  const Result result = read_line(line, limit);
  if (result != Result::line || !is_end_of_file_mark(line)) return result;

  const std::int64_t mark_line = line_number_;
  line_number_ -= 1;  // the mark is no line of the text
  if (mode_ == Mode::file) {
    for (;;) {
      std::string_view rest;
      const Result after = read_line(rest, 1);
      if (after == Result::end_of_file) break;
      if (after == Result::error) return Result::error;
      if (after == Result::line && (rest.empty() || is_end_of_file_mark(rest)))
        continue;
      line_number_ = mark_line;
      finished_ = true;
      return Result::text_after_end;
    }
  }
  finished_ = true;
  return Result::end_of_file;
}

LineReader::Result LineReader::read_line(std::string_view& line,
                                         std::size_t limit) {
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
    new_buffer();
    if (mode_ == Mode::console && long_line_.size() >= cap) {
      line_number_ += 1;
      finished_ = true;  // nothing more is read
      return Result::too_long;
    }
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
    // The bytes that a search past them may load hold no line feed.
    std::memset(buffer_.get() + end_, 0, kSlack);
  }
  // A carriage return counts as line end only right before a line feed; a
  // line cut at `cap` is too long anyway, so its last kept byte is no end.
  if (complete && !line.empty() && line.back() == '\r' && line.size() < cap) {
    line.remove_suffix(1);
  }
  line_number_ += 1;
  if (line.size() > limit) return Result::too_long;
  return Result::line;
}

}  // namespace exfor
