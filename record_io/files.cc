// The input and output files of a conversion.
#include "record_io/files.h"

#include <utility>

#include "record_io/failure.h"

namespace exfor {

InputFile::InputFile(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), lines_(*source_) {}

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, std::string name)
    : sink_(std::move(sink)), name_(std::move(name)), lines_(*sink_, kPiece) {}

OutputFile::~OutputFile() {
  if (closed_) return;
  // Keep what was written, as far as the sink lets us; errors have no one
  // left to be reported to here.
  lines_.pass_on_all();
  sink_->close();
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  // Close the sink even when the last write fails, so it is not left open.
  const bool written = lines_.pass_on_all();
  const bool closed = sink_->close();
  if (!written || !closed) {
    throw Failure(FailureKind::write_error, name_, "cannot write output file");
  }
}

void OutputFile::fail_write() const {
  if (closed_) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot write output file after closing it");
  }
  throw Failure(FailureKind::write_error, name_, "cannot write output file");
}

}  // namespace exfor
