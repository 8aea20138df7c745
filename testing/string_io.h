// In-memory byte streams for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "record_io/platform.h"

namespace exfor::testing {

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

 private:
  std::string text_;
  std::size_t chunk_;
  std::size_t fail_after_;
  std::size_t position_ = 0;
};

/// Collects what is written. With `fail_after` > 0 a write that would take
/// the total past that many bytes fails.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::size_t fail_after = 0) : fail_after_(fail_after) {}

  bool write(const char* data, std::size_t size) override;
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override;
  bool close() override;

  const std::string& text() const { return text_; }
  bool closed() const { return closed_; }

 private:
  std::string text_;
  std::size_t fail_after_;
  bool closed_ = false;
};

/// Passes everything on to a StringSink that the test keeps, so that what
/// reached it can be read after the file that owned this sink is gone.
class ForwardingSink : public ByteSink {
 public:
  explicit ForwardingSink(StringSink& target) : target_(target) {}
  bool write(const char* data, std::size_t size) override {
    return target_.write(data, size);
  }
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    return target_.write_at(offset, data, size);
  }
  bool close() override { return target_.close(); }

 private:
  StringSink& target_;
};

}  // namespace exfor::testing
