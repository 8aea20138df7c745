// Placeholder until start-up lands.
#include "driver/change_case.h"

namespace exfor {

int CONV_MAIN(Platform&) { return 0; }

}  // namespace exfor
