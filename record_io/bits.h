// Bit scans over 64-bit masks, and whether the hot loops may use SSE2: the
// x86-64 baseline guarantees it, so no dispatch at run time is needed.
// CHANGE_CASE_PORTABLE_ENGINE builds the plain loops everywhere.
#pragma once

#include <cstdint>

#if (defined(__SSE2__) || defined(_M_X64)) && \
    !defined(CHANGE_CASE_PORTABLE_ENGINE)
#include <emmintrin.h>
#define CHANGE_CASE_SSE2 1
#endif

namespace exfor {

/// The index of the lowest set bit of `word`, which is not 0.
inline int lowest_bit(std::uint64_t word) {
#if defined(__GNUC__)
  return __builtin_ctzll(word);
#else
  int n = 0;
  for (; (word & 1) == 0; word >>= 1) ++n;
  return n;
#endif
}

/// The index of the highest set bit of `word`, which is not 0.
inline int highest_bit(std::uint64_t word) {
#if defined(__GNUC__)
  return 63 - __builtin_clzll(word);
#else
  int n = -1;
  for (; word != 0; word >>= 1) ++n;
  return n;
#endif
}

}  // namespace exfor
