// OPFIL: the "does not exist" dialogue.
#include "driver/opfil.h"

#include "record_io/conversion_files.h"
#include "record_io/failure.h"
#include "record_io/naming.h"

namespace exfor {
namespace {

constexpr std::size_t kNameField = 80;

// The dialogue stays as it is; the reason goes to the error output, after
// what the console showed so far.
void tell_why(ByteSink& errors, PathStyle style, Console& console,
              const std::string& name, const std::string& reason) {
  console.flush();
  const std::string line =
      error_report(input_open_failure(name, reason).what(), style);
  errors.write(line.data(), line.size());
}

}  // namespace

std::unique_ptr<ByteSource> OPFIL(const Platform& platform, Console& console,
                                  std::string& name) {
  const PathStyle style = platform.files.path_style();
  // Taken once: every name typed during this call gets the same extension.
  const std::string extension = extension_of(name, style);
  for (;;) {
    std::string reason;
    const std::string usable(without_trailing_blanks(name));
    // A code 0 byte would cut the name short for the operating system,
    // which would then open another file than the one named.
    if (usable.find('\0') == std::string::npos) {
      // Kept open for the pass, so that the file read is the one found.
      std::unique_ptr<ByteSource> source =
          platform.files.open_existing(usable, reason);
      if (source) return source;
      if (!platform.files.inspect(usable).nothing()) {
        tell_why(platform.streams.error_output(), style, console, usable,
                 reason);
      }
    }
    std::string field = name;
    if (field.size() < kNameField) field.resize(kNameField, ' ');
    console.CONSOLE_LINE({ConsoleItem::text(" File: "),
                          ConsoleItem::text(field),
                          ConsoleItem::text(" does not exist ")});
    console.CONSOLE_LINE({ConsoleItem::text("file name")});
    name = retyped_name(console.READ_CONSOLE_LINE(), extension, style);
  }
}

}  // namespace exfor
