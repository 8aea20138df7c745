#include "conversion/mixed_case.h"

#include <algorithm>

#include "conversion/exchange_layout.h"
#include "record_io/bits.h"

namespace exfor {

bool is_mixed_case_text(std::string_view line) {
  constexpr std::size_t kFirst = 11;  // column 12
  const std::size_t end = has_identification(line)
                              ? std::min<std::size_t>(line.size(), kTextEnd)
                              : line.size();
  std::size_t i = kFirst;
#if defined(CHANGE_CASE_SSE2)
  // 16 columns at a time: the codes shifted by 128 compare as signed bytes.
  const __m128i below_a = _mm_set1_epi8(static_cast<char>('a' - 1 - 128));
  const __m128i past_z = _mm_set1_epi8(static_cast<char>('z' + 1 - 128));
  for (; i + 16 <= end; i += 16) {
    const __m128i shifted = _mm_xor_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i)),
        _mm_set1_epi8(-128));
    const __m128i small = _mm_and_si128(_mm_cmpgt_epi8(shifted, below_a),
                                        _mm_cmplt_epi8(shifted, past_z));
    if (_mm_movemask_epi8(small) != 0) return true;
  }
#endif
  for (; i < end; ++i) {
    if (line[i] >= 'a' && line[i] <= 'z') return true;
  }
  return false;
}

}  // namespace exfor
