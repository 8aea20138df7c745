// OPFIL: opens the input file, asking for another name while none opens.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "record_io/console.h"

namespace exfor {

/// Returns the input file of `name`, open, once a regular file of that name
/// can be opened; while none can, tells the user and reads a new name into
/// `name` (a name typed without "." in its file-name part gets the extension
/// of the name passed in). When the reason is not simply that nothing of that
/// name exists, one line on the error output tells it. Names are used
/// without their trailing blanks.
std::unique_ptr<ByteSource> OPFIL(const Platform& platform, Console& console,
                                  std::string& name);

}  // namespace exfor
