// The executable: the real platform handed to the main routine.
#include "driver/change_case.h"
#include "record_io/real_platform.h"

int main() {
  exfor::RealPlatform platform;
  return exfor::CONV_MAIN(platform);
}
