// Writing text lines through a buffer that passes on whole pieces.
#include "record_io/line_writer.h"

#include <algorithm>
#include <cstring>

namespace exfor {

LineWriter::LineWriter(ByteSink& sink, std::size_t piece)
    : sink_(sink), piece_(piece), buffer_(new char[piece + kDirectRoom]) {}

bool LineWriter::write_line_slowly(std::string_view text) {
  return append(text.data(), text.size()) &&
         append(kLineEnd.data(), kLineEnd.size());
}

bool LineWriter::pass_on_all() { return pending_ == 0 || pass_on(); }

// Fills the buffer up to the end of the piece and passes each full piece on.
bool LineWriter::append(const char* data, std::size_t size) {
  while (size > 0) {
    const std::size_t part = std::min(size, piece_ - pending_);
    std::memcpy(buffer_.get() + pending_, data, part);
    pending_ += part;
    data += part;
    size -= part;
    if (pending_ == piece_ && !pass_on()) return false;
  }
  return true;
}

// Passes on the full pieces that direct writes left, keeping the rest; after
// a failed piece the rest is dropped, as pass_on() drops what it held.
bool LineWriter::pass_on_pieces() {
  std::size_t passed = 0;
  while (pending_ - passed >= piece_) {
    if (!sink_.write(buffer_.get() + passed, piece_)) {
      passed_on_ += pending_ - passed;
      pending_ = 0;
      return false;
    }
    passed_on_ += piece_;
    passed += piece_;
  }
  pending_ -= passed;
  std::memmove(buffer_.get(), buffer_.get() + passed, pending_);
  return true;
}

bool LineWriter::pass_on() {
  const bool written = sink_.write(buffer_.get(), pending_);
  passed_on_ += pending_;
  pending_ = 0;
  return written;
}

}  // namespace exfor
