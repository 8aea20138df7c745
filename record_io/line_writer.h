// Writing text lines, each ended by carriage return and line feed, through a
// buffer that passes bytes on in whole pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/byte_streams.h"

namespace exfor {

/// What ends every line the tool writes, to the output file and the console.
inline constexpr std::string_view kLineEnd = "\r\n";

/// Buffers lines for a sink and hands them on in pieces of a fixed size, so
/// that every write but the last starts at a multiple of the piece size in
/// the output (a file system writes such pieces faster).
///
/// The structure is plain on purpose: the output bytes from passed_on() to
/// position() are the first bytes of the buffer, in order, so the place of
/// every line written is known from position() before its write.
///
/// Writes report a failing sink by returning false; the lines still held are
/// then dropped, since the sink already lost some before them.
class LineWriter {
 public:
  LineWriter(ByteSink& sink, std::size_t piece);

  /// Buffers `text` and CR LF, passing on every piece that fills up.
  bool write_line(std::string_view text) {
    const std::size_t size = text.size();
    // Common case: the line fits before the end of the piece.
    if (size + kLineEnd.size() < piece_ - pending_) {
      char* at = buffer_.get() + pending_;
      text.copy(at, size);  // unlike memcpy, takes an empty view without data
      kLineEnd.copy(at + size, kLineEnd.size());
      pending_ += size + kLineEnd.size();
      return true;
    }
    return write_line_slowly(text);
  }

  /// write_line() for a line of at most kShortLine characters from whose
  /// start kShortLine bytes may be read: it copies that many at once, which
  /// costs no library call and no branch on the length.
  static constexpr std::size_t kShortLine = 80;
  bool write_short_line(std::string_view text) {
    const std::size_t size = text.size();
    if (kShortLine + kLineEnd.size() < piece_ - pending_) {
      char* at = buffer_.get() + pending_;
      std::memcpy(at, text.data(), kShortLine);   // the bytes past it are
      kLineEnd.copy(at + size, kLineEnd.size());  // written over later
      pending_ += size + kLineEnd.size();
      return true;
    }
    return write_line_slowly(text);
  }

  /// For a caller that writes many lines at once: it may write up to
  /// kDirectRoom bytes from room_begin() on (the buffer holds that much past
  /// the piece), and then calls wrote_to() with the end of those it keeps,
  /// which passes on every piece they fill up.
  static constexpr std::size_t kDirectRoom = 512;
  char* room_begin() { return buffer_.get() + pending_; }
  /// Where the piece ends: direct writes from there on fill it.
  char* piece_end() { return buffer_.get() + piece_; }
  bool wrote_to(const char* end) {
    pending_ = static_cast<std::size_t>(end - buffer_.get());
    return pending_ < piece_ || pass_on_pieces();
  }

  /// Buffers `bytes` as they are, line ends included.
  bool write(std::string_view bytes) {
    return append(bytes.data(), bytes.size());
  }

  /// Passes on everything still held, a partial piece included.
  bool pass_on_all();

  /// Overwrites held bytes from output offset `offset` on, which must lie
  /// from passed_on() to position().
  void overwrite_held(std::uint64_t offset, std::string_view bytes) {
    bytes.copy(buffer_.get() + (offset - passed_on_), bytes.size());
  }

  /// The offset in the output at which the next line will start.
  std::uint64_t position() const { return passed_on_ + pending_; }
  /// The count of bytes already handed to the sink.
  std::uint64_t passed_on() const { return passed_on_; }

 private:
  bool write_line_slowly(std::string_view text);
  bool append(const char* data, std::size_t size);
  bool pass_on();
  bool pass_on_pieces();

  ByteSink& sink_;
  std::size_t piece_;
  std::unique_ptr<char[]> buffer_;
  std::size_t pending_ = 0;
  std::uint64_t passed_on_ = 0;
};

}  // namespace exfor
