// Reading and writing records of the input and output files.
#include "record_io/record_io.h"

#include "record_io/failure.h"

namespace exfor {

// Takes over from READ_RECORD when no whole line that fits waits in the read buffer. The reader's
// result decides between a loaded record, the end of the file and a Failure that carries the
// file's name and the line number.
ReadOutcome read_record_slowly(InputFile& input, Record& record) {
  std::string_view line;
  LineReader& lines = input.lines();
  // load() copies without a bound of its own, so the limit passed here has to be the buffer's 80
  // columns.
  switch (lines.next(line, Record::kColumns)) {
    case LineReader::Result::line:
      record.load(line);
      return ReadOutcome::record;
    case LineReader::Result::end_of_file:
      return ReadOutcome::end_of_file;
    case LineReader::Result::too_long:
      throw Failure(FailureKind::line_too_long, input.name(),
                    "line longer than 80 characters", lines.line_number());
    case LineReader::Result::text_after_end:
      throw Failure(FailureKind::text_after_end, input.name(),
                    "text after the end-of-file mark (code 26)",
                    lines.line_number());
    case LineReader::Result::error:
      break;
  }
  throw Failure(
      FailureKind::read_error, input.name(),
      with_reason("cannot read input file", input.read_error_reason()),
      lines.line_number());
}

}  // namespace exfor
