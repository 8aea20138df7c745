// Start-up: the console lines at start, naming, OPFIL and the opening of both
// files.
#include "driver/start_up.h"

#include <utility>

#include "driver/opfil.h"
#include "record_io/conversion_files.h"
#include "record_io/naming.h"

namespace exfor {

StartUp start_up(const Platform& platform, Console& console) {
  StartUp result;
  result.date = platform.clock.local_date();
  console.CONSOLE_LINE({ConsoleItem::int16(result.date.year),
                        ConsoleItem::int16(result.date.month),
                        ConsoleItem::int16(result.date.day)});
  // The second line is the code of "." (46), the character that the naming
  // rules look for; it is part of the dialogue, so it stays byte for byte.
  console.CONSOLE_LINE({ConsoleItem::int32('.')});

  std::optional<std::string> directory = platform.files.current_directory();
  if (!directory) {
    console.CONSOLE_LINE(
        {ConsoleItem::text("Failed to get current directory")});
    console.READ_CONSOLE_LINE();  // the user confirms; the answer is not used
  }

  console.CONSOLE_LINE({ConsoleItem::text("file name:")});
  const PathStyle style = platform.files.path_style();
  InputNaming naming =
      name_files(console.READ_CONSOLE_LINE(), directory, style);
  // Refused before OPFIL looks for the file: no ACC_NUM can be made of it.
  const std::string typed_name(without_trailing_blanks(naming.input_name));
  result.ACC_NUM = required_acc_num(typed_name, style);

  std::string input_name = naming.input_name;
  std::unique_ptr<ByteSource> source = OPFIL(platform, console, input_name);
  // ACC_NUM and the output name come from the file that was found, which
  // may be a name typed again.
  const std::string found(without_trailing_blanks(input_name));
  if (found != typed_name) result.ACC_NUM = required_acc_num(found, style);
  const std::string output_name(
      without_trailing_blanks(output_name_for(found, style)));

  result.input = std::make_unique<InputFile>(std::move(source), found);
  result.output = create_output(platform.files, found, output_name);
  return result;
}

}  // namespace exfor
