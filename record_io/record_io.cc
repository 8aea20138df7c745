// Reading and writing records of the input and output files.
#include "record_io/record_io.h"

#include "record_io/failure.h"

namespace exfor {

ReadOutcome read_record_slowly(InputFile& input, Record& record) {
  std::string_view line;
  LineReader& lines = input.lines();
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
  const std::string reason = input.read_error_reason();
  throw Failure(FailureKind::read_error, input.name(),
                reason.empty() ? "cannot read input file"
                               : "cannot read input file (" + reason + ")",
                lines.line_number());
}

std::int64_t copy_plain_records(InputFile& input, OutputFile& output,
                                Record& record) {
  // One loop, no call per record but the line search and the output copy.
  // Shorter records stop it: the keyword tests would read columns that
  // earlier records left behind them.
  constexpr std::size_t kKeyword = 6;
  LineReader& lines = input.lines();
  std::int64_t count = 0;
  std::string_view line;
  // A record is loaded into the buffer only when the next one is shorter:
  // one at least as long would overwrite all of it. The lines stay valid
  // while no read refills the reader's buffer.
  std::string_view unloaded;
  while (lines.peek_buffered(line, Record::kColumns) &&
         line.size() >= kKeyword) {
    const std::string_view keyword = line.substr(0, kKeyword);
    if (keyword == "SUBENT" || keyword == "ENDENT") break;
    if (line.size() < unloaded.size()) record.load(unloaded);
    unloaded = line;
    output.write_line(line);
    lines.take(line);
    ++count;
  }
  if (count > 0) record.load(unloaded);
  return count;
}

}  // namespace exfor
