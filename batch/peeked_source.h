// The input of one file of a batch, its first bytes judged before the
// conversion starts.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "batch/new_conventions.h"
#include "platform/byte_streams.h"

namespace exfor {

/// Hands on the bytes of a file, the first ones read ahead so that they can
/// be judged before the pass starts; counts what it hands on.
class PeekedSource : public ByteSource {
 public:
  PeekedSource(std::unique_ptr<ByteSource> source,
               std::atomic<std::uint64_t>& counter)
      : source_(std::move(source)), counter_(counter) {}

  /// Reads ahead, a piece at a time, until the bytes read decide whether
  /// the file is already in the new conventions, or the limit, the end or
  /// an error comes first.
  NewConventionsVerdict judge_new_conventions();
  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override;
  std::string error_reason() const override { return source_->error_reason(); }

 private:
  std::unique_ptr<ByteSource> source_;
  std::atomic<std::uint64_t>& counter_;
  std::string ahead_;
  std::size_t offset_ = 0;
  IoStatus ahead_status_ = IoStatus::ok;
};

}  // namespace exfor
