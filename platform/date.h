// The local date of a run.
#pragma once

#include <cstdint>

namespace exfor {

struct Date {
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;
};

}  // namespace exfor
