// The conversion pass run in memory.
#include "testing/pass_run.h"

#include <utility>

#include "conversion/pass.h"
#include "record_io/console.h"
#include "record_io/files.h"

namespace exfor::testkit {

// Runs the pass over string-backed streams and gathers what it left behind. A Failure is caught
// and stored, so output and echo up to that point are still returned; other exceptions leave the
// function.
PassRun run_pass(std::string_view input, const PassFaults& faults,
                 std::string_view ACC_NUM, Date date,
                 const WordForms* word_forms, PassObserver* observer) {
  StringSink output;
  StringSink console_output;
  StringSource console_input("");
  PassRun run;
  {
    auto source = std::make_unique<StringSource>(
        std::string(input), faults.read_chunk, faults.read_fail_after);
    // Taken before the move: `source` is null afterwards, while the object itself stays where it
    // is.
    const StringSource& served = *source;
    InputFile in(std::move(source), std::string(kPassInputName));
    OutputFile out(
        std::make_unique<ForwardingSink>(output, faults.write_fail_after),
        std::string(kPassOutputName));
    ForwardingSink echo(console_output, faults.console_fail_after);
    Console console(console_input, echo);
    ConsoleEcho console_echo(console);
    try {
      run_conversion_pass(in, out, console_echo, ACC_NUM, date, word_forms,
                          observer);
      // Inside the try, so that a Failure raised by the flush is recorded too.
      console.flush();  // as the dialogue does after the pass
    } catch (const Failure& failure) {
      run.failure = failure;
    }
    // Must stay in this block, because `served` refers to an object handed to `in`.
    run.input_read = served.served();
  }
  run.output = output.text();
  run.console = console_output.text();
  return run;
}

std::string input_lines(const std::vector<std::string_view>& records) {
  std::string text;
  // An empty record still yields a line, and the last one is terminated too.
  for (std::string_view r : records) (text += r) += '\n';
  return text;
}

std::string output_lines(const std::vector<std::string_view>& records) {
  std::string text;
  for (std::string_view r : records) (text += r) += "\r\n";
  return text;
}

std::string buffer_columns(std::string_view text, std::string_view behind) {
  std::string columns(behind);
  columns.resize(80, '\0');
  // Overwrites in place: "AB" over "WXYZ" gives "ABYZ" and 76 zero bytes. Text beyond 80
  // characters would lengthen the result.
  columns.replace(0, text.size(), text);
  return columns;
}

}  // namespace exfor::testkit
