// The executable: the real platform handed to the command line.
#include "driver/command_line.h"
#include "platform/real_platform.h"

int main(int argc, char** argv) {
  exfor::RealPlatform platform;
  return exfor::run_command_line(argc, argv, platform.roles());
}
