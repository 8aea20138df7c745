// In-memory byte streams for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/byte_streams.h"

namespace exfor::testkit {

/// Serves a fixed text, `chunk` bytes per read at most, so that tests can
/// make lines span reads. `fail_after` > 0 makes the read that would pass
/// that many bytes fail instead.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text, std::size_t chunk = 65536,
                        std::size_t fail_after = 0)
      : text_(std::move(text)), chunk_(chunk), fail_after_(fail_after) {}

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override;

  /// The bytes served so far.
  std::size_t served() const { return position_; }

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t fail_after_;
  std::size_t position_ = 0;
};

/// Collects what is written.
class StringSink : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override;
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override;
  bool close() override;

  const std::string& text() const { return text_; }
  bool closed() const { return closed_; }

 private:
  std::string text_;
  bool closed_ = false;
};

/// Passes writes on to a sink that the test keeps, so that what reached it
/// can be read after the file that owned this sink is gone. With
/// `fail_after` > 0 it is the failing sink of the tests: the write that would
/// take the total past that many bytes fails, and so does every later one
/// and the close, as on a disk that went bad.
class ForwardingSink : public ByteSink {
 public:
  explicit ForwardingSink(ByteSink& target, std::size_t fail_after = 0)
      : target_(target), fail_after_(fail_after) {}

  bool write(const char* data, std::size_t size) override;
  /// Fails once a write has failed; overwritten bytes do not count.
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override;
  bool close() override;

 private:
  ByteSink& target_;
  std::size_t fail_after_;
  std::size_t written_ = 0;
  bool failed_ = false;
};

}  // namespace exfor::testkit
