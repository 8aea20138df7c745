// The conversion pass: one streaming pass from the input to the output.
#pragma once

#include <string_view>

#include "conversion/pass_events.h"
#include "conversion/pass_state.h"
#include "platform/date.h"
#include "record_io/console.h"
#include "record_io/files.h"

namespace exfor {

/// Shows the echoed records on the console, as the dialogue does.
class ConsoleEcho final : public EchoSink {
 public:
  explicit ConsoleEcho(Console& console) : console_(console) {}
  void echo(const Record& record) override { ECHO_RECORD(console_, record); }

 private:
  Console& console_;
};

/// Converts `input` into `output`, showing look-ahead records on `echo`,
/// and closes the output file at the end of the run. Throws a Failure for
/// every read or write error. With `word_forms` the words of the free text
/// are written in their forms. `observer`, when given, hears of every place
/// left as read (see PassEventKind); it changes nothing in the output.
PassReport run_conversion_pass(InputFile& input, OutputFile& output,
                               EchoSink& echo, std::string_view ACC_NUM,
                               Date date, const WordForms* word_forms = nullptr,
                               PassObserver* observer = nullptr);

}  // namespace exfor
