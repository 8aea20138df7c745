// The input and output files of a conversion.
#include "record_io/files.h"

#include <utility>

#include "record_io/failure.h"

namespace exfor {
namespace {

constexpr std::size_t kBufferSize = std::size_t{1} << 16;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

InputFile::InputFile(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), lines_(*source_) {}

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)) {
  buffer_.reserve(kBufferSize + 256);
}

OutputFile::~OutputFile() {
  if (closed_) return;
  // Keep what was written, as far as the sink lets us; errors have no one
  // left to be reported to here.
  if (!buffer_.empty()) sink_->write(buffer_.data(), buffer_.size());
  sink_->close();
}

void OutputFile::write_line(std::string_view text) {
  if (closed_) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot write output file after closing it");
  }
  buffer_.append(text);
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kBufferSize) flush();
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  // Close the sink even when the last write fails, so it is not left open.
  const bool written =
      buffer_.empty() || sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  const bool closed = sink_->close();
  if (!written || !closed) {
    throw Failure(FailureKind::write_error, name_, "cannot write output file");
  }
}

void OutputFile::flush() {
  const bool written = sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written) {
    throw Failure(FailureKind::write_error, name_, "cannot write output file");
  }
}

}  // namespace exfor
