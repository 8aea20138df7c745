#include "conversion/mixed_case.h"

#include <algorithm>
#include <string_view>

#include "conversion/exchange_layout.h"
#include "record_io/bits.h"

namespace exfor {

bool is_mixed_case_text(const Record& record) {
  constexpr int kFirst = 12;
  const std::string_view line = record.text();
  const int end = has_identification(line)
                      ? std::min<int>(record.RECORD_LEN(), kTextEnd)
                      : record.RECORD_LEN();
#if defined(CHANGE_CASE_SSE2)
  // 16 columns at a time from the buffer, which holds 80 whatever the length.
  // Shifted by 128 - 'a', the small letters are the 26 lowest signed bytes.
  const char* chars = record.all_columns().data();
  const __m128i shift = _mm_set1_epi8(static_cast<char>(128 - 'a'));
  const __m128i past_z = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const auto small_letters = [&](int from) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + from - 1));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmplt_epi8(_mm_add_epi8(v, shift), past_z)));
  };
  int first = kFirst;
  for (; first + 15 <= end; first += 16) {
    if (small_letters(first) != 0) return true;
  }
  if (first > end) return false;
  // The last columns: a load that stays inside the buffer, where bit i is
  // column from + i, and only the bits up to `end` are text.
  const int from = std::min(first, Record::kColumns - 15);
  return (small_letters(from) & ((2u << (end - from)) - 1)) != 0;
#else
  for (int c = kFirst; c <= end; ++c) {
    if (record.column(c) >= 'a' && record.column(c) <= 'z') return true;
  }
  return false;
#endif
}

}  // namespace exfor
