// The clock: the local date of the run.
#pragma once

#include "platform/date.h"

namespace exfor {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date local_date() = 0;
};

}  // namespace exfor
