// The command line: the dialogue without arguments, the batch with them.
#pragma once

#include "platform/platform.h"

namespace exfor {

/// Runs the tool as started with `argc` and `argv`: without arguments the
/// console dialogue (CONV_MAIN), else the batch. Returns the exit status:
/// 0 done, 1 a file failed, 2 a usage error.
int run_command_line(int argc, const char* const* argv,
                     const Platform& platform);

}  // namespace exfor
