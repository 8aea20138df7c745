// The main routine of the tool.
#pragma once

#include "platform/platform.h"

namespace exfor {

/// Runs the whole tool on `platform`: start-up, file naming and opening,
/// then the conversion pass. Returns the exit status: 0 after a normal run,
/// 1 after an error report on the platform's error output.
int CONV_MAIN(const Platform& platform);

}  // namespace exfor
