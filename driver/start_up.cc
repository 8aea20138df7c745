// Start-up: the console lines at start, naming, OPFIL and the opening of both
// files.
#include "driver/start_up.h"

#include <utility>

#include "driver/conversion_files.h"
#include "driver/naming.h"
#include "driver/opfil.h"
#include "record_io/failure.h"

namespace exfor {
namespace {

// No ACC_NUM can be made of such a name.
[[noreturn]] void refuse_short_stem(const std::string& name) {
  throw Failure(FailureKind::bad_name, name,
                "fewer than five characters stand before the first \".\" "
                "of the file name");
}

}  // namespace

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
    refuse_short_stem(std::string(without_trailing_blanks(naming.input_name)));
  }

  std::string input_name = naming.input_name;
  OPFIL(platform, console, input_name, "OLD");
  // ACC_NUM and the output name come from the file that was found, which
  // may be a name typed again.
  const PathStyle style = platform.path_style();
  result.input_name = without_trailing_blanks(input_name);
  result.ACC_NUM = acc_num_of(result.input_name, style);
  if (result.ACC_NUM.empty()) {
    refuse_short_stem(result.input_name);
  }
  result.output_name =
      without_trailing_blanks(output_name_for(result.input_name, style));

  ConversionFiles files =
      open_conversion_files(platform, result.input_name, result.output_name);
  result.input = std::move(files.input);
  result.output = std::move(files.output);
  return result;
}

}  // namespace exfor
