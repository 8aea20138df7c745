// The input and output files of a conversion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "record_io/line_reader.h"
#include "record_io/platform.h"

namespace exfor {

/// The input file, open for reading, with the name that error reports show.
class InputFile {
 public:
  InputFile(std::unique_ptr<ByteSource> source, std::string name);
  const std::string& name() const { return name_; }
  LineReader& lines() { return lines_; }

 private:
  std::unique_ptr<ByteSource> source_;
  std::string name_;
  LineReader lines_;
};

/// The output file, created new; writes are buffered.
class OutputFile {
 public:
  OutputFile(std::unique_ptr<ByteSink> sink, std::string name);
  /// Passes on what is still buffered, so that what was written stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  /// Writes `text` followed by carriage return and line feed.
  void write_line(std::string_view text);
  /// The number of bytes written so far: where the next line starts.
  std::uint64_t position() const { return flushed_ + buffer_.size(); }
  /// Overwrites bytes written earlier from `offset` on, in the buffer while
  /// they are still there, else in the file; throws a write_error Failure
  /// when that fails or the bytes were never written.
  void patch(std::uint64_t offset, std::string_view bytes);
  /// Flushes and closes; throws a write_error Failure when that fails.
  void close();

 private:
  void flush();

  std::unique_ptr<ByteSink> sink_;
  std::string name_;
  std::string buffer_;
  std::uint64_t flushed_ = 0;  // bytes passed on to the sink
  bool closed_ = false;
};

}  // namespace exfor
