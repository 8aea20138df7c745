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
// A loop may also have an AVX2 form, chosen at run time. Not for Windows:
// GCC there does not align the stack for 32-byte values.
#if defined(CHANGE_CASE_SSE2) && defined(__x86_64__) && defined(__GNUC__) && \
    !defined(_WIN32)
#include <immintrin.h>
#define CHANGE_CASE_AVX2 1
#endif

// For a hot loop's helpers that the compiler must inline, and for a hot loop
// that must stay a function of its own (inlined into a large caller, it
// gets too few registers).
#if defined(__GNUC__)
#define CHANGE_CASE_ALWAYS_INLINE __attribute__((always_inline))
#define CHANGE_CASE_NOINLINE __attribute__((noinline))
#else
#define CHANGE_CASE_ALWAYS_INLINE
#define CHANGE_CASE_NOINLINE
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

/// The bytes at..at+63 equal to `byte`, one bit each (bit i for at[i]); all
/// 64 bytes must be readable.
inline std::uint64_t byte_mask64(const char* at, char byte) {
#if defined(CHANGE_CASE_SSE2)
  const __m128i wanted = _mm_set1_epi8(byte);
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
            << i;
  }
  return mask;
#else
  std::uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    mask |= static_cast<std::uint64_t>(at[i] == byte) << i;
  }
  return mask;
#endif
}

#if defined(CHANGE_CASE_AVX2)
/// True when the processor runs AVX2 code.
inline bool has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

/// byte_mask64() by two 32-byte compares.
__attribute__((target("avx2"))) inline std::uint64_t byte_mask64_avx2(
    const char* at, char byte) {
  const __m256i wanted = _mm256_set1_epi8(byte);
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i high =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
  const auto low_mask = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
  const auto high_mask = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
  return std::uint64_t{low_mask} | std::uint64_t{high_mask} << 32;
}
#endif

}  // namespace exfor
