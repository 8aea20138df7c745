// The input and output files of a conversion.
#include "record_io/files.h"

#include <algorithm>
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
  // What was written still reaches the sink, but the sink is never closed
  // here: a replacement sink then removes its temporary file, so a failed
  // run leaves no cut file under the output name. Errors have no one left
  // to be reported to.
  if (!buffer_.empty()) sink_->write(buffer_.data(), buffer_.size());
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

void OutputFile::patch(std::uint64_t offset, std::string_view bytes) {
  if (closed_ || offset > position() || bytes.size() > position() - offset) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot correct output file");
  }
  // The part still in the buffer is corrected there, the rest in the file.
  const std::uint64_t in_file =
      offset < flushed_ ? std::min<std::uint64_t>(flushed_ - offset,
                                                  bytes.size())
                        : 0;
  if (in_file > 0 &&
      !sink_->write_at(offset, bytes.data(), static_cast<std::size_t>(in_file))) {
    fail();
  }
  const auto rest = bytes.substr(static_cast<std::size_t>(in_file));
  if (!rest.empty()) {
    rest.copy(&buffer_[static_cast<std::size_t>(offset + in_file - flushed_)],
              rest.size());
  }
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  // A sink whose last write failed is not closed: closing would commit it.
  const bool written =
      buffer_.empty() || sink_->write(buffer_.data(), buffer_.size());
  buffer_.clear();
  if (!written || !sink_->close()) fail();
}

void OutputFile::flush() {
  const bool written = sink_->write(buffer_.data(), buffer_.size());
  flushed_ += buffer_.size();
  buffer_.clear();
  if (!written) fail();
}

void OutputFile::fail() const {
  const std::string reason = sink_->error_reason();
  throw Failure(FailureKind::write_error, name_,
                reason.empty() ? "cannot write output file"
                               : "cannot write output file (" + reason + ")");
}

}  // namespace exfor
