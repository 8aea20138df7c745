// Writing an output file whole or not at all.
#pragma once

#include <functional>
#include <string>

#include "record_io/files.h"
#include "record_io/folders.h"
#include "record_io/platform.h"

namespace exfor {

/// Writes the file `output_name` through `write`: under a temporary name
/// beside it (`tag` keeps the temporary names of parallel writers apart),
/// renamed over `output_name` once `write` has closed it, removed when
/// `write` throws. So an interrupted run never leaves a truncated file under
/// the output name. Throws a Failure naming `output_name`.
void write_output_file(Platform& platform, Folders& folders,
                       const std::string& output_name, const std::string& tag,
                       const std::function<void(OutputFile&)>& write);

}  // namespace exfor
