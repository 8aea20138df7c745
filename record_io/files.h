// The input and output files of a conversion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "record_io/line_reader.h"
#include "record_io/line_writer.h"

namespace exfor {

/// The input file, open for reading, with the name that error reports show.
class InputFile {
 public:
  InputFile(std::unique_ptr<ByteSource> source, std::string name);
  const std::string& name() const { return name_; }
  LineReader& lines() { return lines_; }
  /// The system's reason for the last failed read; may be empty.
  std::string read_error_reason() const { return source_->error_reason(); }

 private:
  std::unique_ptr<ByteSource> source_;
  std::string name_;
  LineReader lines_;
};

/// The output file, created new; writes are buffered and passed on in
/// pieces of `piece` bytes (kPiece unless the caller is short of memory).
/// With a sink from Platform::create_replacement the file appears under its
/// name only at a successful close(), whole.
class OutputFile {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 18;

  OutputFile(std::unique_ptr<ByteSink> sink, std::string name,
             std::size_t piece = kPiece);
  /// Without a close() the buffered lines are passed on but the sink is
  /// dropped unclosed: a replacement sink then removes its temporary file.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  /// Writes `text` followed by carriage return and line feed.
  void write_line(std::string_view text) {
    if (closed_ || !lines_.write_line(text)) fail_write();
  }
  /// write_line() for a line of at most 80 characters from whose start 80
  /// bytes may be read (a line of the read buffer, a record's text).
  void write_short_line(std::string_view text) {
    if (closed_ || !lines_.write_short_line(text)) fail_write();
  }
  /// Direct writes into the buffer, as with LineWriter::room_begin() and
  /// wrote_to(); wrote_to() throws as write_line() does.
  char* room_begin() { return lines_.room_begin(); }
  char* piece_end() { return lines_.piece_end(); }
  void wrote_to(const char* end) {
    if (closed_ || !lines_.wrote_to(end)) fail_write();
  }
  /// The number of bytes written so far: where the next line starts.
  std::uint64_t position() const { return lines_.position(); }
  /// Overwrites bytes written earlier from `offset` on, in the buffer while
  /// they are still there, else in the file; throws a write_error Failure
  /// when that fails or the bytes were never written.
  void patch(std::uint64_t offset, std::string_view bytes);
  /// Flushes and closes (for a replacement: commits); throws a write_error
  /// Failure with the system's reason when that fails.
  void close();

 private:
  /// Throws the write_error Failure for a write_line() that failed.
  [[noreturn]] void fail_write() const;
  /// Throws a write_error Failure with the system's reason, if it gave one.
  [[noreturn]] void fail() const;

  std::unique_ptr<ByteSink> sink_;
  std::string name_;
  LineWriter lines_;
  bool closed_ = false;
};

}  // namespace exfor
