#include "conversion/mixed_case.h"

#include <algorithm>
#include <cstdint>

#include "conversion/exchange_layout.h"
#include "record_io/bits.h"

namespace exfor {

bool is_mixed_case_text(const Record& record) {
  constexpr int kFirst = 12;
  // Past column 66 the text ends at an identification, and without one the
  // record holds only blanks there: column 66 ends the search either way.
  const int end = std::min<int>(record.RECORD_LEN(), kTextEnd);
#if defined(CHANGE_CASE_SSE2)
  // Columns 12 to 75 in four loads from the buffer, which holds 80 whatever
  // the length, and no branch per load: most records hold no small letter,
  // so an early way out saves nothing. Shifted by 128 - 'a', the small
  // letters are the 26 lowest signed bytes.
  static_assert(kTextEnd - kFirst + 1 < 64, "the text fits in one word");
  if (end < kFirst) return false;
  const char* chars = record.all_columns().data();
  const __m128i shift = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i past_z = _mm_set1_epi8(static_cast<char>(-128 + 26));
  // Bit i is column from + i.
  const auto small_letters = [&](int from) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from - 1));
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(v, shift), past_z))));
  };
  const std::uint64_t found =
      small_letters(kFirst) | small_letters(kFirst + 16) << 16 |
      small_letters(kFirst + 32) << 32 | small_letters(kFirst + 48) << 48;
  return (found & ((std::uint64_t{1} << (end - kFirst + 1)) - 1)) != 0;
#else
  for (int c = kFirst; c <= end; ++c) {
    if (record.column(c) >= 'a' && record.column(c) <= 'z') return true;
  }
  return false;
#endif
}

}  // namespace exfor
