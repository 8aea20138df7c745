// OPFIL: makes sure the input file can be opened and that the output name
// can take the output file.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "record_io/console.h"

namespace exfor {

/// With status "OLD": returns once a regular file of `name` can be opened;
/// while none can, tells the user and reads a new name into `name` (a name
/// typed without "." in its file-name part gets the extension of the name
/// passed in). When the reason is not simply that nothing of that name
/// exists, one line on the error output tells it.
/// With status "NEW": throws a Failure when the name is taken by a folder or
/// by something else that is not a file; nothing is removed, since the
/// output replaces an old file only once it is complete.
/// Names are used without their trailing blanks; files are not left open.
void OPFIL(const Platform& platform, Console& console, std::string& name,
           std::string_view status);

}  // namespace exfor
