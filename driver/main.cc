// The executable: the real platform handed to the command line.
#include "driver/command_line.h"
#include "platform/process.h"
#include "platform/real_platform.h"

int main(int argc, char** argv) {
  // Before anything is opened: no file may get a standard descriptor, and no
  // temporary file may be made before an interruption can remove it.
  exfor::open_closed_standard_streams();
  exfor::remove_temporaries_on_interruption();
  exfor::RealPlatform platform;
  return exfor::run_command_line(argc, argv, platform.roles());
}
