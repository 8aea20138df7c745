// The console bytes of the start-up dialogue and the date as the new records
// write it, built literally for tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/date.h"

namespace exfor::testkit {

/// The two number lines of `date`: year, month and day in seven columns
/// each, then 46 in twelve.
std::string number_lines(Date date);

/// The "does not exist" message of a name of at most 80 characters (its
/// 80-character field cut after column 79) and the "file name" prompt.
std::string does_not_exist_lines(std::string_view name);

/// `date` as yyyymmdd, as the new ENTRY and stamp records write it.
std::string eight_digits(Date date);

}  // namespace exfor::testkit
