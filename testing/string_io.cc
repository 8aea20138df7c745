// In-memory byte streams for tests.
#include "testing/string_io.h"

#include <algorithm>

namespace exfor::testkit {

// Holds test streams in memory. A source copies its text out piece by piece and advances only on a
// successful read, a sink grows a string until it is closed, and a forwarding sink stands before
// another sink and remembers the first failure.
IoStatus StringSource::read(char* buffer, std::size_t capacity,
                            std::size_t& count) {
  count = 0;
  if (position_ >= text_.size()) return IoStatus::end_of_file;
  std::size_t n = std::min({capacity, chunk_, text_.size() - position_});
  if (fail_after_ > 0 && position_ + n > fail_after_) return IoStatus::error;
  text_.copy(buffer, n, position_);
  position_ += n;
  count = n;
  return IoStatus::ok;
}

bool StringSink::write(const char* data, std::size_t size) {
  if (closed_) return false;
  text_.append(data, size);
  return true;
}

bool StringSink::write_at(std::uint64_t offset, const char* data,
                          std::size_t size) {
  // Testing the offset first keeps the subtraction from wrapping, and nothing is added that could
  // overflow.
  if (closed_ || offset > text_.size() || size > text_.size() - offset) {
    return false;
  }
  text_.replace(static_cast<std::size_t>(offset), size, data, size);
  return true;
}

bool StringSink::close() {
  if (closed_) return false;
  closed_ = true;
  return true;
}

bool ForwardingSink::write(const char* data, std::size_t size) {
  // The order spares the target a refused write: with a limit of 20 and 15 written, 15 more fail
  // whole.
  failed_ = failed_ || (fail_after_ > 0 && written_ + size > fail_after_) ||
            !target_.write(data, size);
  if (!failed_) written_ += size;
  return !failed_;
}

bool ForwardingSink::write_at(std::uint64_t offset, const char* data,
                              std::size_t size) {
  failed_ = failed_ || !target_.write_at(offset, data, size);
  return !failed_;
}

bool ForwardingSink::close() { return !failed_ && target_.close(); }

}  // namespace exfor::testkit
