// The input and output files of a conversion.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "record_io/line_reader.h"
#include "record_io/line_writer.h"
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

/// The output file, created new; writes are buffered and passed on in
/// pieces of `kPiece` bytes.
class OutputFile {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;

  OutputFile(std::unique_ptr<ByteSink> sink, std::string name);
  /// Passes on what is still buffered, so that what was written stays.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  /// Writes `text` followed by carriage return and line feed.
  void write_line(std::string_view text) {
    if (closed_ || !lines_.write_line(text)) fail_write();
  }
  /// Flushes and closes; throws a write_error Failure when that fails.
  void close();

 private:
  [[noreturn]] void fail_write() const;

  std::unique_ptr<ByteSink> sink_;
  std::string name_;
  LineWriter lines_;
  bool closed_ = false;
};

}  // namespace exfor
