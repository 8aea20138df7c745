// OPFIL: makes sure the input file can be opened and clears the way for the
// output file.
#pragma once

#include <string>
#include <string_view>

#include "record_io/console.h"
#include "record_io/platform.h"

namespace exfor {

/// With status "OLD": returns once a regular file of `name` can be opened;
/// while none can, tells the user and reads a new name into `name` (a name
/// typed without "." gets the extension of the name passed in).
/// With status "NEW": removes a file or symbolic link standing at `name`;
/// throws a Failure when that fails or when something else stands there.
/// Names are used without their trailing blanks; files are not left open.
void OPFIL(Platform& platform, Console& console, std::string& name,
           std::string_view status);

}  // namespace exfor
