// OPFIL: the "does not exist" dialogue and the removal of an old output.
#include "driver/opfil.h"

#include "driver/naming.h"
#include "record_io/failure.h"

namespace exfor {
namespace {

constexpr std::size_t kNameField = 80;

void clear_output_name(Platform& platform, const std::string& name) {
  switch (platform.path_kind(name)) {
    case PathKind::missing:
      return;
    case PathKind::regular_file:
    case PathKind::symbolic_link: {
      std::string reason;
      if (!platform.remove_file(name, reason)) {
        throw Failure(FailureKind::remove_failed, name,
                      "cannot remove the old output file (" + reason + ")");
      }
      return;
    }
    case PathKind::other:
      break;
  }
  // A directory or device is never removed in place of an output file.
  throw Failure(FailureKind::open_failed, name,
                "cannot create the output file, its name is taken by "
                "something that is not a file");
}

}  // namespace

void OPFIL(Platform& platform, Console& console, std::string& name,
           std::string_view status) {
  if (status.substr(0, 3) == "NEW") {
    clear_output_name(platform, std::string(without_trailing_blanks(name)));
    return;
  }

  // Taken once: every name typed during this call gets the same extension.
  const std::string extension = extension_of(name);
  for (;;) {
    std::string reason;
    const std::string usable(without_trailing_blanks(name));
    // A code 0 byte would cut the name short for the operating system,
    // which would then open another file than the one named.
    if (usable.find('\0') == std::string::npos &&
        platform.open_existing(usable, reason)) {
      return;  // closed again at once; start-up opens it for the pass
    }
    std::string field = name;
    if (field.size() < kNameField) field.resize(kNameField, ' ');
    console.CONSOLE_LINE({ConsoleItem::text(" File: "),
                          ConsoleItem::text(field),
                          ConsoleItem::text(" does not exist ")});
    console.CONSOLE_LINE({ConsoleItem::text("file name")});
    name = retyped_name(console.READ_CONSOLE_LINE(), extension);
  }
}

}  // namespace exfor
