// Start-up: the conversion date, the start-up dialogue, the file names and
// the two open files that the conversion pass works on.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "record_io/console.h"
#include "record_io/record_io.h"

namespace exfor {

/// Everything start-up hands to the conversion pass; fixed from then on.
struct StartUp {
  Date date;            // read from the clock once
  std::string ACC_NUM;  // from the name of the file that is converted
  std::unique_ptr<InputFile> input;
  std::unique_ptr<OutputFile> output;
};

/// Runs the start-up dialogue on `console`, names the files, opens the input
/// and creates the output as a temporary file that replaces the output name
/// when it is closed (see create_output). Throws a Failure (and
/// leaves every file as it was) for a name it cannot use, an output name
/// that would be the input file, a file it cannot open or create, and the
/// end of the console input.
StartUp start_up(const Platform& platform, Console& console);

}  // namespace exfor
