#include "conversion/mixed_case.h"

#include <algorithm>

#include "conversion/exchange_layout.h"

namespace exfor {

bool is_mixed_case_text(std::string_view line) {
  constexpr std::size_t kFirst = 11;  // column 12
  const std::size_t end = has_identification(line)
                              ? std::min<std::size_t>(line.size(), kTextEnd)
                              : line.size();
  for (std::size_t i = kFirst; i < end; ++i) {
    if (line[i] >= 'a' && line[i] <= 'z') return true;
  }
  return false;
}

}  // namespace exfor
