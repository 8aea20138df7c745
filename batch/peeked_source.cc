// The input of one file of a batch, read ahead to its first line.
#include "batch/peeked_source.h"

#include <algorithm>

namespace exfor {

std::string_view PeekedSource::first_line() {
  constexpr std::size_t kMostAhead = 4096;
  char chunk[kMostAhead];
  while (ahead_.find('\n') == std::string::npos &&
         ahead_status_ == IoStatus::ok && ahead_.size() < kMostAhead) {
    std::size_t count = 0;
    ahead_status_ = source_->read(chunk, sizeof chunk, count);
    ahead_.append(chunk, count);
  }
  std::string_view line(ahead_);
  line = line.substr(0, line.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

IoStatus PeekedSource::read(char* buffer, std::size_t capacity,
                            std::size_t& count) {
  IoStatus status;
  if (offset_ < ahead_.size()) {
    count = std::min(capacity, ahead_.size() - offset_);
    ahead_.copy(buffer, count, offset_);
    offset_ += count;
    status = IoStatus::ok;
  } else if (ahead_status_ != IoStatus::ok) {
    count = 0;
    status = ahead_status_;
  } else {
    status = source_->read(buffer, capacity, count);
  }
  counter_ += count;
  return status;
}

}  // namespace exfor
