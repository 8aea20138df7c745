// Start-up: the console lines at start, naming, OPFIL and the opening of both
// files.
#include "driver/start_up.h"

#include <utility>

#include "driver/naming.h"
#include "driver/opfil.h"
#include "record_io/failure.h"

namespace exfor {

StartUp start_up(Platform& platform, Console& console) {
  StartUp result;
  result.date = platform.local_date();
  console.CONSOLE_LINE({ConsoleItem::int16(result.date.year),
                        ConsoleItem::int16(result.date.month),
                        ConsoleItem::int16(result.date.day)});
  console.CONSOLE_LINE({ConsoleItem::int32('.')});

  std::optional<std::string> directory = platform.current_directory();
  if (!directory) {
    console.CONSOLE_LINE(
        {ConsoleItem::text("Failed to get current directory")});
    console.READ_CONSOLE_LINE();  // the user confirms; the answer is not used
  }

  console.CONSOLE_LINE({ConsoleItem::text("file name:")});
  InputNaming naming =
      name_files(console.READ_CONSOLE_LINE(), directory, platform.path_style());
  if (naming.ACC_NUM.empty()) {
    throw Failure(FailureKind::bad_name,
                  std::string(without_trailing_blanks(naming.input_name)),
                  "fewer than five characters stand before the first \".\" "
                  "of the input name");
  }
  result.ACC_NUM = naming.ACC_NUM;

  std::string input_name = naming.input_name;
  OPFIL(platform, console, input_name, "OLD");
  // ACC_NUM stays the one of the first name; the output goes beside the
  // file that was found.
  std::string output_name = output_name_for(input_name);
  result.input_name = without_trailing_blanks(input_name);
  result.output_name = without_trailing_blanks(output_name);

  // Checked before OPFIL removes anything: the input must never be removed.
  if (result.input_name == result.output_name ||
      platform.same_file(result.input_name, result.output_name)) {
    throw Failure(FailureKind::bad_name, result.input_name,
                  "the output name would be the input file itself");
  }
  OPFIL(platform, console, output_name, "NEW");

  std::string reason;
  std::unique_ptr<ByteSource> source =
      platform.open_existing(result.input_name, reason);
  if (!source) {
    throw Failure(FailureKind::open_failed, result.input_name,
                  "cannot open the input file (" + reason + ")");
  }
  std::unique_ptr<ByteSink> sink =
      platform.create_new(result.output_name, reason);
  if (!sink) {
    throw Failure(FailureKind::open_failed, result.output_name,
                  "cannot create the output file (" + reason + ")");
  }
  result.input =
      std::make_unique<InputFile>(std::move(source), result.input_name);
  result.output =
      std::make_unique<OutputFile>(std::move(sink), result.output_name);
  return result;
}

}  // namespace exfor
