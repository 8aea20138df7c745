// Splitting a byte stream into text lines.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "record_io/bits.h"

namespace exfor {

/// Splits a byte stream into text lines: a line ends at a line feed, one
/// carriage return right before it is dropped, a last line without a line
/// feed still counts, and a line holding only code 26 (the end-of-file mark)
/// ends the stream (and every later call sees the end too). Every other byte
/// is ordinary.
class LineReader {
 public:
  enum class Result { line, end_of_file, error, too_long, text_after_end };

  /// A file is read to its end: a too-long line is skipped, and after an
  /// end-of-file mark anything but empty lines and further marks gives
  /// text_after_end, so that no text is dropped unseen. A console is never
  /// read ahead: the mark ends it at once, and a too-long line gives
  /// too_long as soon as it passes the limit, its rest unread (an endless
  /// line must not keep the reader busy).
  enum class Mode { file, console };

  explicit LineReader(ByteSource& source, Mode mode = Mode::file);

  /// Delivers the next line in `line`, valid until the next call. A line of
  /// more than `limit` characters gives too_long.
  Result next(std::string_view& line, std::size_t limit) {
    if (!peek_buffered(line, limit)) return next_slowly(line, limit);
    take(line);
    return Result::line;
  }

  /// The common case of next(), without reading on: true, with the next line
  /// in `line`, when that line lies whole in the buffer, has at most `limit`
  /// characters and is not the end-of-file mark. Every other case is left to
  /// next(). The line is not taken yet.
  bool peek_buffered(std::string_view& line, std::size_t limit) {
    if (finished_) return false;
    const char* start = buffer_.get() + begin_;
    const char* feed = next_feed();
    if (feed == nullptr) return false;
    auto size = static_cast<std::size_t>(feed - start);
    after_line_ = static_cast<std::size_t>(feed - buffer_.get()) + 1;
    if (size > 0 && feed[-1] == '\r') --size;
    line = std::string_view(start, size);
    return size <= limit && !is_end_of_file_mark(line);
  }

  /// How many bytes from the start of a line that peek_buffered() gave may
  /// be read, whatever its length (the bytes past it are of no line).
  static constexpr std::size_t kReadableFromLine = 80;

  /// Takes the line that peek_buffered() just gave, with its line end.
  void take(std::string_view /*line*/) {
    begin_ = after_line_;
    line_number_ += 1;
  }

  /// For a caller that splits many lines at once: the bytes in the buffer
  /// from the next line on (empty once the stream has ended). The lines
  /// ended by a line feed among them are whole; the bytes after the last
  /// such feed are the start of a line that the next read completes. From
  /// any place in them kReadableAhead bytes may be read; the bytes past them
  /// are of no line and hold no line feed. Valid until the next call of
  /// another member.
  std::string_view buffered() const {
    if (finished_) return {};
    return {buffer_.get() + begin_, end_ - begin_};
  }
  static constexpr std::size_t kReadableAhead = 80;

  /// Takes the first `lines` lines of buffered(), `bytes` bytes with their
  /// line ends, as that many calls of next() would have.
  void take_buffered(std::size_t bytes, std::int64_t lines) {
    begin_ += bytes;
    line_number_ += lines;
  }

  /// True for the line that ends the stream.
  static bool is_end_of_file_mark(std::string_view line) {
    return line.size() == 1 && line.front() == kEndOfFileMark;
  }
  static constexpr char kEndOfFileMark = 26;

  /// The 1-based number of the line that the last call reached; after
  /// text_after_end, the line of the end-of-file mark.
  std::int64_t line_number() const { return line_number_; }

 private:
  /// Bytes past the end of the buffer that a search may load (and ignore).
  static constexpr std::size_t kWindow = 128;
  static constexpr std::size_t kSlack =
      kWindow > kReadableFromLine ? kWindow : kReadableFromLine;
  static_assert(kSlack >= kReadableAhead, "buffered() promises the slack");

  /// The first line feed from begin_ on in the buffer, or nullptr. Short
  /// lines are the rule: one search marks every line feed of the next
  /// kWindow bytes, so that several lines cost one search.
  const char* next_feed() {
    const std::size_t offset = begin_ - window_;  // wraps when before it
    if (offset < kWindow) {
      const std::size_t word = offset / 64;
      const std::uint64_t rest = feeds_[word] >> (offset % 64);
      if (rest != 0) return buffer_.get() + begin_ + lowest_bit(rest);
      if (word == 0 && feeds_[1] != 0) {
        return buffer_.get() + window_ + 64 + lowest_bit(feeds_[1]);
      }
      if (window_ + kWindow >= end_) return nullptr;
      return search_feed(window_ + kWindow);
    }
    return search_feed(begin_);
  }
  const char* search_feed(std::size_t from);
  /// Forgets the marked line feeds when the buffer is filled anew.
  void new_buffer() { window_ = kNoWindow; }
  static constexpr std::size_t kNoWindow = ~std::size_t{0} - kWindow;
  static_assert(kWindow == 128, "the window is two words of line feeds");

  Result next_slowly(std::string_view& line, std::size_t limit);
  Result read_line(std::string_view& line, std::size_t limit);

  ByteSource& source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;       // first unread byte in buffer_
  std::size_t end_ = 0;         // one past the last byte read into buffer_
  std::size_t after_line_ = 0;  // past the line end peek_buffered() found
  std::string long_line_;       // a line that spans refills of the buffer
  // The line feeds at window_ to window_ + kWindow - 1, one bit each.
  std::size_t window_ = kNoWindow;
  std::uint64_t feeds_[2] = {};
  std::int64_t line_number_ = 0;
  bool finished_ = false;
  Mode mode_;
};

}  // namespace exfor
