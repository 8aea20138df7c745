// The input and output files of a conversion.
#include "record_io/files.h"

#include <algorithm>
#include <utility>

#include "record_io/failure.h"

namespace exfor {

InputFile::InputFile(std::unique_ptr<ByteSource> source, std::string name)
    : source_(std::move(source)), name_(std::move(name)), lines_(*source_) {}

OutputFile::OutputFile(std::unique_ptr<ByteSink> sink, std::string name,
                       std::size_t piece)
    : sink_(std::move(sink)), name_(std::move(name)), lines_(*sink_, piece) {}

OutputFile::~OutputFile() {
  if (closed_) return;
  // What was written still reaches the sink, but the sink is never closed
  // here: a replacement sink then removes its temporary file, so a failed
  // run leaves no cut file under the output name. Errors have no one left
  // to be reported to.
  lines_.pass_on_all();
}

void OutputFile::patch(std::uint64_t offset, std::string_view bytes) {
  if (closed_ || offset > position() || bytes.size() > position() - offset) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot correct output file");
  }
  // The part still in the buffer is corrected there, the rest in the file.
  const std::uint64_t passed_on = lines_.passed_on();
  const std::uint64_t in_file =
      offset < passed_on
          ? std::min<std::uint64_t>(passed_on - offset, bytes.size())
          : 0;
  if (in_file > 0 && !sink_->write_at(offset, bytes.data(),
                                      static_cast<std::size_t>(in_file))) {
    fail();
  }
  const auto rest = bytes.substr(static_cast<std::size_t>(in_file));
  if (!rest.empty()) lines_.overwrite_held(offset + in_file, rest);
}

void OutputFile::close() {
  if (closed_) return;
  closed_ = true;
  // A sink whose last write failed is not closed: closing would commit it.
  if (!lines_.pass_on_all() || !sink_->close()) fail();
}

void OutputFile::fail_write() const {
  if (closed_) {
    throw Failure(FailureKind::write_error, name_,
                  "cannot write output file after closing it");
  }
  fail();
}

void OutputFile::fail() const {
  throw Failure(FailureKind::write_error, name_,
                with_reason("cannot write output file", sink_->error_reason()));
}

}  // namespace exfor
