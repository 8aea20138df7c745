// Bytes read and written in chunks: files and the console streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace exfor {

enum class IoStatus { ok, end_of_file, error };

/// Bytes read in chunks: an open file or the console input.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `capacity` bytes into `buffer` and sets `count`; `count` is
  /// more than 0 exactly when the status is ok.
  virtual IoStatus read(char* buffer, std::size_t capacity,
                        std::size_t& count) = 0;
  /// The system's reason for the last failed read; empty when there is none
  /// to tell (the stream has no such text).
  virtual std::string error_reason() const { return {}; }
};

/// Bytes written in chunks: a created file, the console or standard error.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all `size` bytes; false on error.
  virtual bool write(const char* data, std::size_t size) = 0;
  /// Overwrites `size` bytes already written, from byte `offset` of what was
  /// written on; false on error and for a sink that cannot go back (the
  /// console).
  virtual bool write_at(std::uint64_t offset, const char* data,
                        std::size_t size) {
    (void)offset, (void)data, (void)size;
    return false;
  }
  /// A hint that about `bytes` will be written in all, before the first
  /// write: a file may then set each write's room aside before it writes,
  /// which is cheaper than growing it page by page (never more room than the
  /// writes reached, so that what is not written is never held). Nothing is
  /// reported: when the room cannot be had, the writes tell whether the
  /// bytes fit.
  virtual void reserve(std::uint64_t bytes) { (void)bytes; }
  /// Makes everything written so far reach its destination (and, for a
  /// file, closes it); false on error. Writing after close is an error.
  virtual bool close() = 0;
  /// The system's reason for the last failed write or close; empty when
  /// there is none to tell.
  virtual std::string error_reason() const { return {}; }
  /// True when the last write failed because nothing reads the stream any
  /// more (a pipe whose reader has gone).
  virtual bool reader_gone() const { return false; }
};

}  // namespace exfor
