// The input of one file of a batch, read ahead as far as the judgement of
// its conventions needs.
#include "batch/peeked_source.h"

#include <algorithm>

namespace exfor {

// Judges all of ahead_ again after each piece. The first round has no bytes and gets nullopt,
// which starts the reading. Once the status is not ok or the limit is reached, all_read is true
// and a verdict is certain, so the loop ends.
NewConventionsVerdict PeekedSource::judge_new_conventions() {
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::unique_ptr<char[]> piece;
  for (;;) {
    const bool all_read =
        ahead_status_ != IoStatus::ok || ahead_.size() >= kNewConventionsLimit;
    const std::string_view bytes =
        std::string_view(ahead_).substr(0, kNewConventionsLimit);
    if (auto verdict = exfor::judge_new_conventions(bytes, all_read)) {
      return *verdict;
    }
    if (!piece) piece = std::make_unique<char[]>(kPiece);
    std::size_t count = 0;
    // The status is kept for read() to return later; bytes that came with it are still judged.
    ahead_status_ = source_->read(
        piece.get(), std::min(kPiece, kNewConventionsLimit - ahead_.size()),
        count);
    ahead_.append(piece.get(), count);
  }
}

// Hands out ahead_ first, then any stored end or error, so that a source that has ended is not
// read again. The call that empties ahead_ may give fewer bytes than `capacity`.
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
