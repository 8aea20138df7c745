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

#if defined(CHANGE_CASE_SSE2)
/// The bytes at..at+15 equal to `byte`, one bit each (bit i for at[i]); all
/// 16 bytes must be readable.
inline std::uint64_t byte_mask16(const char* at, char byte) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)),
                     _mm_set1_epi8(byte))));
}
#endif

/// The bytes at..at+63 equal to `byte`, one bit each (bit i for at[i]); all
/// 64 bytes must be readable.
inline std::uint64_t byte_mask64(const char* at, char byte) {
#if defined(CHANGE_CASE_SSE2)
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 16) mask |= byte_mask16(at + i, byte) << i;
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    mask |= static_cast<std::uint64_t>(at[i] == byte) << i;
  }
  return mask;
#endif
}

}  // namespace exfor
