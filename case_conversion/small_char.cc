// The lower-casing engine: capitals lowered, then element symbols, units
// and fixed words given their capitalisation back. The steps keep their
// order and each sees the text as the ones before it left it; what makes
// them cheap is that they look only at the few columns where they can
// match, found from one pass over the text that sorts every column into a
// few kinds at once (with SSE2 16 columns at a time).
#include "case_conversion/small_char.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "case_conversion/mends.h"
#include "case_conversion/tables.h"
#include "record_io/bits.h"

namespace exfor {
namespace {

// The engine works on a copy of the record indexed by column: index 0 is the
// column before column 1 and the indices after 80 are the columns past the
// record. Those hold code 0, which counts as a non-letter and equals no
// character of any form, so they behave as blanks that match nothing and,
// since only matched columns are written, are never copied back.
constexpr int kColumns = Record::kColumns;
constexpr int kLongestForm = 6;
// Six blocks of 16 columns cover every column a step reads (0 to 87).
constexpr int kBlocks = 6;
constexpr int kTextSize = 16 * kBlocks;
static_assert(kTextSize >= kColumns + kLongestForm + 2, "the text holds all");
struct alignas(16) Text {
  std::array<unsigned char, kTextSize> bytes;  // load() sets them all
  unsigned char& operator[](int c) {
    return bytes[static_cast<std::size_t>(c)];
  }
  unsigned char operator[](int c) const {
    return bytes[static_cast<std::size_t>(c)];
  }
};

#if defined(CHANGE_CASE_SSE2)
// The record's 80 columns into the text, code 0 around them; and back.
void load(Text& text, const char* record) {
  auto* bytes = text.bytes.data();
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_setzero_si128());
  _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 80), _mm_setzero_si128());
  for (int i = 0; i < 5; ++i) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(bytes + 1 + 16 * i),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 16 * i)));
  }
}

void store(const Text& text, char* record) {
  for (int i = 0; i < 5; ++i) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16 * i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(
                         text.bytes.data() + 1 + 16 * i)));
  }
}
#else
void load(Text& text, const char* record) {
  text.bytes.fill(0);
  std::memcpy(&text.bytes[1], record, kColumns);
}

void store(const Text& text, char* record) {
  std::memcpy(record, &text.bytes[1], kColumns);
}
#endif

/// The neighbour tests count every code from "A" up as a letter: the
/// letters, but also "[", "^", "{", "~" and the codes from 127 on.
constexpr bool code_from_capital_a_up(unsigned char ch) { return ch >= 'A'; }

template <std::size_t N>
constexpr bool no_code_zero(const std::array<FormPair, N>& table) {
  for (const FormPair& pair : table) {
    for (char ch : pair.old_form) {
      if (ch == '\0') return false;
    }
  }
  return true;
}
static_assert(no_code_zero(FORM_THREE) && no_code_zero(FORM_FOUR) &&
                  no_code_zero(FORM_FIVE) && no_code_zero(FORM_SIX),
              "code 0 marks the columns outside the record");

// Element symbols as look-ups. The symbols are distinct and lower case, so
// at most one of them matches at a column, and once its first letter is
// raised (or a fix-up has run) no later one can: one look-up stands for the
// scan of the whole table.
struct ElementLookup {
  std::array<std::array<bool, 26>, 26> two{};  // [first - 'a'][second - 'a']
  std::array<bool, 256> one{};
};

constexpr ElementLookup make_element_lookup() {
  ElementLookup lookup;
  for (std::string_view symbol : ELEM_TWO) {
    lookup.two[static_cast<std::size_t>(symbol[0] - 'a')]
              [static_cast<std::size_t>(symbol[1] - 'a')] = true;
  }
  for (std::string_view symbol : ELEM_ONE) {
    lookup.one[static_cast<unsigned char>(symbol[0])] = true;
  }
  return lookup;
}

constexpr ElementLookup kElements = make_element_lookup();

constexpr bool lower_case(unsigned char ch) { return ch >= 'a' && ch <= 'z'; }

bool two_letter_symbol(unsigned char first, unsigned char second) {
  return lower_case(first) && lower_case(second) &&
         kElements.two[first - 'a'][second - 'a'];
}

/// A set of columns 0 to 127, one bit each.
class Columns {
 public:
  constexpr Columns() = default;
  static constexpr Columns of(std::uint64_t low, std::uint64_t high) {
    return Columns(low, high);
  }

  /// Columns `from` to `to`, none when from > to; 0 <= from, to < 128.
  static Columns range(int from, int to) {
    return below(to + 1) & ~below(from);
  }
  static Columns below(int c) {  // columns 0 to c-1; none for c <= 0
    return kBelow[static_cast<std::size_t>(c < 0 ? 0 : c > 128 ? 128 : c)];
  }

  constexpr std::uint64_t low() const { return low_; }
  constexpr std::uint64_t high() const { return high_; }
  constexpr Columns operator&(Columns o) const {
    return Columns(low_ & o.low_, high_ & o.high_);
  }
  constexpr Columns operator|(Columns o) const {
    return Columns(low_ | o.low_, high_ | o.high_);
  }
  constexpr Columns operator~() const { return Columns(~low_, ~high_); }
  constexpr Columns before() const {
    return Columns(low_ << 1, high_ << 1 | low_ >> 63);
  }
  template <int k>
  constexpr Columns ahead() const {
    static_assert(k >= 1 && k < 64, "a shift within a word");
    return Columns(low_ >> k | high_ << (64 - k), high_ >> k);
  }
  constexpr bool empty() const { return (low_ | high_) == 0; }
  constexpr bool has(int c) const {
    return ((c < 64 ? low_ : high_) >> (c & 63) & 1) != 0;
  }
  constexpr void set(int c, bool on) {
    std::uint64_t& word = c < 64 ? low_ : high_;
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    word = (word & ~bit) | (bit & (std::uint64_t{0} - on));
  }

  /// The first column from `c` on in the set, or 128.
  int next(int c) const {
    if (c < 64) {
      const std::uint64_t word = low() & (~std::uint64_t{0} << c);
      if (word != 0) return lowest_bit(word);
      c = 64;
    }
    if (c >= 128) return 128;
    const std::uint64_t word = high() & (~std::uint64_t{0} << (c - 64));
    return word != 0 ? 64 + lowest_bit(word) : 128;
  }
  /// The last column in the set, or -1.
  int last() const {
    if (high() != 0) return 64 + highest_bit(high());
    return low() != 0 ? highest_bit(low()) : -1;
  }
  /// `visit(c)` for each column c of the set, in order.
  template <typename Visit>
  void each(Visit visit) const {
    for (std::uint64_t rest = low_; rest != 0; rest &= rest - 1) {
      visit(lowest_bit(rest));
    }
    for (std::uint64_t rest = high_; rest != 0; rest &= rest - 1) {
      visit(64 + lowest_bit(rest));
    }
  }

 private:
  constexpr Columns(std::uint64_t low, std::uint64_t high)
      : low_(low), high_(high) {}
  std::uint64_t low_ = 0;   // columns 0 to 63
  std::uint64_t high_ = 0;  // columns 64 to 127
  static const std::array<Columns, 129> kBelow;
};

// The lowest n bits, 0 <= n <= 64, without a shift by 64.
constexpr std::uint64_t ones(int n) {
  return ((std::uint64_t{1} << (n >> 1)) << ((n + 1) >> 1)) - 1;
}

constexpr std::array<Columns, 129> make_below() {
  std::array<Columns, 129> below{};
  for (int c = 0; c <= 128; ++c) {
    below[static_cast<std::size_t>(c)] =
        Columns::of(ones(c < 64 ? c : 64), ones(c < 64 ? 0 : c - 64));
  }
  return below;
}

constexpr std::array<Columns, 129> Columns::kBelow = make_below();

/// The kinds of column that the steps tell apart, found in one pass.
struct Kinds {
  Columns capital;  // "A" to "Z"
  Columns letter;   // codes from "A" up, as the neighbour tests count them
  Columns stop;     // "."
  Columns dash;     // "-"
  Columns blank;    // " "
  Columns rare;     // "(", ",", "3", "w", "W": what some old forms hold
};

constexpr bool rare_in_forms(unsigned char ch) {
  return ch == '(' || ch == ',' || ch == '3' || ch == 'w' || ch == 'W';
}

/// The kinds of columns 0 to count-1 of `bytes`, one column at a time.
constexpr Kinds kinds_of(const unsigned char* bytes, int count) {
  Kinds kinds;
  for (int c = 0; c < count; ++c) {
    const unsigned char ch = bytes[c];
    kinds.capital.set(c, ch >= 'A' && ch <= 'Z');
    kinds.letter.set(c, ch >= 'A');
    kinds.stop.set(c, ch == '.');
    kinds.dash.set(c, ch == '-');
    kinds.blank.set(c, ch == ' ');
    kinds.rare.set(c, rare_in_forms(ch));
  }
  return kinds;
}

// The form tables, in the order of their steps.
enum FormStep : unsigned { kThree = 0, kFour, kFive, kSix };

/// What the form filters read of the text as the steps first see it (lowered,
/// its capitals kept, its symbols raised, the blank after the range set):
/// each set holds at least the columns of its kind.
struct FormKinds {
  Columns letter;
  Columns other;  // the codes below "A"
  Columns end;    // other, and the columns past last, where no after test is
  Columns blank;
  Columns stop;
  Columns rare;
  Columns capital;
};

/// For each form step, the columns where an old form of its table can stand
/// (between non-letters, for the steps with neighbour tests). Made of "and"
/// and "or" of the kinds only, so that more columns of a kind give no fewer
/// columns here.
constexpr std::array<Columns, 4> form_starts(const FormKinds& k) {
  const Columns letter1 = k.letter.ahead<1>();
  const Columns letter2 = k.letter.ahead<2>();
  const Columns letter3 = k.letter.ahead<3>();
  const Columns letter4 = k.letter.ahead<4>();
  const Columns after_other = k.other.before();
  // Three letters ("mev"), two and a "3" ("bf3"), or a blank, a letter and
  // a "(" (" e(").
  const Columns three = after_other & k.end.ahead<3>() & letter1 &
                        ((k.letter & (k.letter | k.rare).ahead<2>()) |
                         (k.blank & k.rare.ahead<2>()));
  // Full stops second and fourth ("c.m."), a capital before three letters
  // ("Gram"), or two letters between blanks (" gm ").
  const Columns four = (k.stop.ahead<1>() & k.stop.ahead<3>()) |
                       (k.capital & letter1 & letter2 & letter3) |
                       (k.blank & letter1 & letter2 & k.blank.ahead<3>());
  // A capital before four letters ("Milli"), or two letters and a blank
  // after a letter and a rare character ("dwba ", "N,Np ") or after a blank
  // and a capital (" And ").
  const Columns five =
      (k.capital & letter1 & letter2 & letter3 & letter4) |
      (letter2 & letter3 & k.blank.ahead<4>() &
       ((k.letter & k.rare.ahead<1>()) | (k.blank & k.capital.ahead<1>())));
  // Two words of two letters, each followed by a blank or a "." ("To Be ",
  // "Et al.").
  const Columns gap = k.blank | k.stop;
  const Columns six = after_other & k.letter & letter1 & gap.ahead<2>() &
                      letter3 & letter4 & gap.ahead<5>() & k.end.ahead<6>();
  return {three, four, five, six};
}

// Every old form passes its step's filter: standing between codes 0 (of no
// kind but other) or, for the steps without neighbour tests, between
// letters, its kinds found as the pass finds them. Since the filters only
// "and" and "or" kinds, it passes in any text it can match in.
template <std::size_t N>
constexpr bool passes_filter(const std::array<FormPair, N>& table,
                             FormStep step, bool neighbour_tests) {
  constexpr unsigned char kAround[] = {'\0', 'x'};
  constexpr int kAt = 4;
  for (const FormPair& pair : table) {
    for (unsigned char around : kAround) {
      if (neighbour_tests && around != '\0') continue;
      unsigned char text[16] = {};
      for (unsigned char& ch : text) ch = around;
      for (std::size_t i = 0; i < pair.old_form.size(); ++i) {
        text[kAt + i] = static_cast<unsigned char>(pair.old_form[i]);
      }
      const Kinds kinds = kinds_of(text, 16);
      const FormKinds form_kinds = {kinds.letter, ~kinds.letter, ~kinds.letter,
                                    kinds.blank,  kinds.stop,    kinds.rare,
                                    kinds.capital};
      if (!form_starts(form_kinds)[step].has(kAt)) return false;
    }
  }
  return true;
}
static_assert(passes_filter(FORM_THREE, kThree, true) &&
                  passes_filter(FORM_FOUR, kFour, false) &&
                  passes_filter(FORM_FIVE, kFive, false) &&
                  passes_filter(FORM_SIX, kSix, true),
              "the form filters let every old form through");

// The filters find the forms' words where they were before the steps: no
// form turns a letter-like code into another kind of code.
template <std::size_t N>
constexpr bool same_kinds(const std::array<FormPair, N>& table) {
  auto kind = [](char ch) {
    const auto code = static_cast<unsigned char>(ch);
    return code < 'A'                                      ? 0
           : (code <= 'Z' || (code >= 'a' && code <= 'z')) ? 1
                                                           : 2;
  };
  for (const FormPair& pair : table) {
    for (std::size_t i = 0; i < pair.old_form.size(); ++i) {
      if (kind(pair.old_form[i]) != kind(pair.new_form[i])) return false;
    }
  }
  return true;
}
static_assert(same_kinds(FORM_THREE) && same_kinds(FORM_FOUR) &&
                  same_kinds(FORM_FIVE) && same_kinds(FORM_SIX),
              "old and new forms have letters in the same columns");

// A replacement changes no kind that the filters read but the capitals: the
// filters hold where they held, but at its new capitals. The last step may
// turn a "." into a blank, which its filter does not tell apart.
template <std::size_t N>
constexpr bool same_filter_kinds(const std::array<FormPair, N>& table,
                                 bool last_step) {
  auto kinds = [last_step](char ch) {
    const auto code = static_cast<unsigned char>(ch);
    const bool gap = code == ' ' || code == '.';
    return (code >= 'A' ? 1U : 0U) | (rare_in_forms(code) ? 2U : 0U) |
           (code == ' ' && !last_step ? 4U : 0U) |
           (code == '.' && !last_step ? 8U : 0U) | (gap ? 16U : 0U);
  };
  for (const FormPair& pair : table) {
    for (std::size_t i = 0; i < pair.old_form.size(); ++i) {
      if (kinds(pair.old_form[i]) != kinds(pair.new_form[i])) return false;
    }
  }
  return true;
}
static_assert(same_filter_kinds(FORM_THREE, false) &&
                  same_filter_kinds(FORM_FOUR, false) &&
                  same_filter_kinds(FORM_FIVE, false) &&
                  same_filter_kinds(FORM_SIX, true),
              "a replacement changes only the capitals that the filters read");

#if defined(CHANGE_CASE_SSE2)
// Codes `low` to `high` by one signed compare: adding -128 - low moves the
// range onto -128 up to -128 + high - low, and every other code above it.
inline __m128i in_range(__m128i v, int low, int high) {
  return _mm_cmplt_epi8(
      _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - low))),
      _mm_set1_epi8(static_cast<char>(-128 + high - low + 1)));
}

// The mask's 16 bits (the movemask gives no others).
inline std::uint64_t bits(__m128i mask) {
  return static_cast<std::uint64_t>(
      static_cast<unsigned>(_mm_movemask_epi8(mask)));
}

// The one pass over the columns: finds the kinds of the text as it came and
// adds 32 to the capitals of columns `from` to `to`. Only the `blocks`
// blocks of 16 columns from column 0 are read; the sets are empty past
// them.
template <int blocks>
Kinds classify_and_lower_blocks(Text& text, int from, int to) {
  std::uint64_t words[6][2] = {};
  // The columns `from` to `to` (from >= 1), as in_range() finds codes:
  // column - from - 128 is below -128 + count just for them.
  const int count = to < from ? 0 : to - from + 1;
  const __m128i in_columns = _mm_set1_epi8(static_cast<char>(-128 + count));
  __m128i column = _mm_add_epi8(
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
      _mm_set1_epi8(static_cast<char>(-from - 128)));
  auto is = [](__m128i v, char ch) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(ch));
  };
  // Unrolled, every shift below is a constant and every word a register.
#if defined(__GNUC__)
#pragma GCC unroll 6
#endif
  for (int b = 0; b < blocks; ++b) {
    auto* at = reinterpret_cast<__m128i*>(text.bytes.data() + 16 * b);
    const __m128i v = _mm_load_si128(at);
    const __m128i capital = in_range(v, 'A', 'Z');
    const __m128i lowered =
        _mm_and_si128(_mm_cmplt_epi8(column, in_columns), capital);
    column = _mm_add_epi8(column, _mm_set1_epi8(16));
    _mm_store_si128(at,
                    _mm_add_epi8(v, _mm_and_si128(lowered, _mm_set1_epi8(32))));
    const __m128i rare = _mm_or_si128(
        _mm_or_si128(is(v, '('), is(v, ',')),
        _mm_or_si128(is(v, '3'),
                     is(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'w')));
    const int shift = 16 * (b % 4);
    const std::uint64_t found[6] = {
        bits(capital),    bits(in_range(v, 'A', 255)),
        bits(is(v, '.')), bits(is(v, '-')),
        bits(is(v, ' ')), bits(rare)};
    for (int k = 0; k < 6; ++k) words[k][b / 4] |= found[k] << shift;
  }
  Kinds kinds;
  kinds.capital = Columns::of(words[0][0], words[0][1]);
  kinds.letter = Columns::of(words[1][0], words[1][1]);
  kinds.stop = Columns::of(words[2][0], words[2][1]);
  kinds.dash = Columns::of(words[3][0], words[3][1]);
  kinds.blank = Columns::of(words[4][0], words[4][1]);
  kinds.rare = Columns::of(words[5][0], words[5][1]);
  return kinds;
}

// A fixed count of blocks unrolls the loop; the count follows the columns
// that the steps read.
Kinds classify_and_lower(Text& text, int from, int to, int blocks) {
  switch (blocks) {
    case 1:
      return classify_and_lower_blocks<1>(text, from, to);
    case 2:
      return classify_and_lower_blocks<2>(text, from, to);
    case 3:
      return classify_and_lower_blocks<3>(text, from, to);
    case 4:
      return classify_and_lower_blocks<4>(text, from, to);
    case 5:
      return classify_and_lower_blocks<5>(text, from, to);
    default:
      return classify_and_lower_blocks<6>(text, from, to);
  }
}
#else
Kinds classify_and_lower(Text& text, int from, int to, int blocks) {
  const Kinds kinds = kinds_of(text.bytes.data(), 16 * blocks);
  for (int c = from; c <= to; ++c) {
    if (text[c] >= 'A' && text[c] <= 'Z')
      text[c] = static_cast<unsigned char>(text[c] + 32);
  }
  return kinds;
}
#endif

// Lowering, once the pass has lowered every capital of the range. The state is
// 1 after a full stop that follows a letter-like code (and at the start of a
// keyword record's text, or when the caller passes 1); the first capital from
// there on keeps its case and clears it. So the kept capitals are the first
// capital at or after each such column, and every other capital of the range is
// lowered. Gives the capitals kept.
Columns lower(Text& text, const Kinds& kinds, int first, int last,
              std::int32_t& case_state, bool keyword_record) {
  const int from = first < 1 ? 1 : first;
  const int to = last > kColumns ? kColumns : last;
  const Columns range = Columns::range(from, to);
  const Columns capitals = kinds.capital & range;
  const Columns stops = kinds.stop & kinds.letter.before() & range;
  // The keyword record's rule holds even for a range outside the columns.
  const bool at_start = case_state == 1 || (first <= last && keyword_record);

  Columns kept;
  int set_at = -1;  // the last column that set the state
  auto keep_from = [&](int c) {
    const int capital = capitals.next(c);
    if (capital < 128) kept.set(capital, true);
    set_at = c;
  };
  if (at_start) keep_from(from);
  stops.each(keep_from);

  kept.each([&](int c) { text[c] = static_cast<unsigned char>(text[c] - 32); });
  // A state is cleared only where it was 1, so any other value the caller
  // passed stays when nothing set it.
  if (set_at >= 0) case_state = capitals.last() >= set_at ? 0 : 1;
  return kept;
}

// Element symbols. An after test on a column past last is not made. They
// start only after a non-letter, at a lower-case letter; a raise keeps every
// letter-like code one and makes no later column lower case, so the start
// columns are found once.
// Gives the columns raised.
Columns raise_elements(Text& text, Columns starts, int last) {
  Columns raised;
  starts.each([&](int c) {
    bool changed = false;
    if (two_letter_symbol(text[c], text[c + 1]) &&
        (c + 2 > last || !code_from_capital_a_up(text[c + 2]))) {
      changed = true;
      text[c] = static_cast<unsigned char>(text[c] - 32);
      if (text[c] == 'E' && text[c + 1] == 'v') {
        text[c] = 'e';
        text[c + 1] = 'V';
      }
      // Milligrams per unit: the "/" is looked at also past last.
      if (text[c] == 'M' && text[c + 1] == 'g' && text[c + 2] == '/') {
        text[c] = 'm';
      }
    }
    if (kElements.one[text[c]] &&
        (c + 1 > last || !code_from_capital_a_up(text[c + 1]))) {
      changed = true;
      text[c] = static_cast<unsigned char>(text[c] - 32);
    }
    raised.set(c, changed);
  });
  return raised;
}

/// For every pair of characters and form step, the entries of the step's
/// table whose old form begins with the pair. The characters that begin or
/// follow the start of an old form get a class of their own, all others
/// class 0, which begins none.
struct PairStarts {
  std::array<std::uint8_t, 256> kind{};
  // Bit k: entry k of the step's table has this first (second) character;
  // both bits set, the entry begins with the pair.
  std::array<std::array<std::uint32_t, 64>, 4> first{};   // [step][kind]
  std::array<std::array<std::uint32_t, 64>, 4> second{};  // [step][kind]
  int kinds = 1;
};

template <std::size_t N>
constexpr void add_pairs(PairStarts& starts,
                         const std::array<FormPair, N>& table, unsigned step) {
  static_assert(N <= 32, "entry numbers fit the masks");
  for (std::size_t k = 0; k < N; ++k) {
    const FormPair& pair = table[k];
    std::uint8_t both[2] = {};
    for (int i = 0; i < 2; ++i) {
      const auto ch = static_cast<unsigned char>(pair.old_form[i]);
      if (starts.kind[ch] == 0) {
        starts.kind[ch] = static_cast<std::uint8_t>(starts.kinds++);
      }
      both[i] = starts.kind[ch];
    }
    starts.first[step][both[0]] |= std::uint32_t{1} << k;
    starts.second[step][both[1]] |= std::uint32_t{1} << k;
  }
}

constexpr PairStarts make_pair_starts() {
  PairStarts starts;
  add_pairs(starts, FORM_THREE, kThree);
  add_pairs(starts, FORM_FOUR, kFour);
  add_pairs(starts, FORM_FIVE, kFive);
  add_pairs(starts, FORM_SIX, kSix);
  return starts;
}

constexpr PairStarts kPairStarts = make_pair_starts();
static_assert(kPairStarts.kinds <= 64, "the classes fit the table");

/// The entries of `step`'s table whose first two characters stand at
/// column `c`.
std::uint32_t entries_at(const Text& text, int c, unsigned step) {
  return kPairStarts.first[step][kPairStarts.kind[text[c]]] &
         kPairStarts.second[step][kPairStarts.kind[text[c + 1]]];
}

/// The start columns of the form steps, as a replacement changes them.
struct FormStarts {
  std::array<Columns, 4> steps;  // within range
  Columns range;

  /// After columns `c` to `c` + width - 1 of `text` were rewritten in
  /// `step`: only the filters of the four- and five-column forms read a
  /// capital, at a form's start and, for five columns, the one after. So
  /// the columns where a new capital stands there join those steps, if
  /// later, or further on. Replacements are rare: kept out of the loops over
  /// the start columns.
#if defined(__GNUC__)
  __attribute__((noinline))
#endif
  void
  rewritten(const Text& text, unsigned step, int c, int width) {
    Columns capitals;
    for (int i = c; i < c + width; ++i) {
      capitals.set(i, text[i] >= 'A' && text[i] <= 'Z');
    }
    auto join = [&](unsigned target, Columns columns) {
      if (step > target) return;
      if (step == target) columns = columns & ~Columns::below(c + 1);
      steps[target] = steps[target] | (columns & range);
    };
    join(kFour, capitals);
    join(kFive, capitals | capitals.ahead<1>());
  }
};

// The forms, one table of width W each: at each start column of the step
// the entries in index order, each on the text as the ones before it left
// it. Only the entries that begin with the column's pair can match; after a
// replacement, the later ones that begin with the new pair.
template <int W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table,
                   bool neighbour_tests, FormStarts& starts, unsigned step,
                   int last) {
  const Columns& own = starts.steps[step];
  for (int c = own.next(0); c < 128; c = own.next(c + 1)) {
    for (std::uint32_t entries = entries_at(text, c, step); entries != 0;) {
      const int k = lowest_bit(entries);
      entries &= entries - 1;
      const FormPair& pair = table[static_cast<std::size_t>(k)];
      if (std::memcmp(&text[c], pair.old_form.data(), W) != 0) continue;
      if (neighbour_tests &&
          (code_from_capital_a_up(text[c - 1]) ||
           (c + W <= last && code_from_capital_a_up(text[c + W])))) {
        continue;
      }
      std::memcpy(&text[c], pair.new_form.data(), W);
      starts.rewritten(text, step, c, W);
      entries = entries_at(text, c, step) & ~((std::uint32_t{2} << k) - 1);
    }
  }
}

}  // namespace

void SMALL_CHAR(Record& text, int first, int last, std::int32_t& case_state,
                bool author_mode, int text_end) {
  Text columns;
  load(columns, text.data());

  const bool keyword_record =
      text.column(1) != ' ' && !text.columns_equal(1, "AUTHOR");
  const int to = last > kColumns ? kColumns : last;
  // The blocks up to the last column a step reads: the widest form from
  // `to` on, or `to` when only lowering.
  const int reach = author_mode ? to : to + kLongestForm - 1;
  const int blocks = reach < 0           ? 1
                     : reach >= kColumns ? kBlocks
                                         : reach / 16 + 1;
  const Kinds kinds =
      classify_and_lower(columns, first < 1 ? 1 : first, to, blocks);
  const Columns kept =
      lower(columns, kinds, first, last, case_state, keyword_record);

  if (!author_mode) {
    // Start columns from first-1, so that a form can match with its leading
    // blank there; a match may reach past last into what earlier records
    // left in the buffer.
    const int from = first - 1 < 1 ? 1 : first - 1;
    const Columns step_range = Columns::range(from, to);
    const Columns lowered =
        kinds.capital & Columns::range(first < 1 ? 1 : first, to) & ~kept;
    const Columns capitals = kinds.capital & ~lowered;
    // A symbol ends before a non-letter or past last: only words of one or
    // two letters can be one.
    const Columns ends = ~kinds.letter | ~Columns::below(last + 1);
    const Columns short_words = ends.ahead<1>() | ends.ahead<2>();
    const Columns raised =
        raise_elements(columns,
                       ~kinds.letter.before() & kinds.letter & ~capitals &
                           short_words & step_range,
                       last);
    Columns blank_after;
    if (last + 1 >= 1 && last + 1 <= text_end && last + 1 <= kColumns) {
      columns[last + 1] = ' ';
      blank_after.set(last + 1, true);
    }
    // The steps see the text lowered, with its kept capitals and raised
    // symbols (the "eV" of one has its capital in the next column) and the
    // blank after the range; each tries its table only where the filter
    // lets a form through.
    const FormKinds form_kinds = {kinds.letter,
                                  ~kinds.letter | blank_after,
                                  ends,
                                  kinds.blank | blank_after,
                                  kinds.stop,
                                  kinds.rare,
                                  capitals | raised | raised.before()};
    FormStarts starts = {form_starts(form_kinds), step_range};
    for (Columns& step : starts.steps) step = step & step_range;
    replace_forms<3>(columns, FORM_THREE, true, starts, kThree, last);
    replace_forms<4>(columns, FORM_FOUR, false, starts, kFour, last);
    replace_forms<5>(columns, FORM_FIVE, false, starts, kFive, last);
    replace_forms<6>(columns, FORM_SIX, true, starts, kSix, last);
  }

  store(columns, text.data());
  if (!author_mode) {
    // The mends begin at the first letter of a word. No step turns a letter
    // into a non-letter or back, so the words are where they were before
    // lowering. A mend begins only at a word of one or two letters, the
    // columns past its end counting as non-letters.
    const int end = last < text_end ? last : text_end;
    const Columns letters =
        kinds.letter & Columns::range(first < 1 ? 1 : first, end);
    const Columns long_words = letters.ahead<1>() & letters.ahead<2>();
    const Columns words = ~kinds.letter.before() & letters & ~long_words;
    // Every mend begins at a "B", "A" or "S" of the text converted or has a
    // "-" just before the word or after its first or second letter (no step
    // writes or moves one).
    const Columns dashes =
        kinds.dash.before() | kinds.dash.ahead<1>() | kinds.dash.ahead<2>();
    Columns may_mend = words & dashes;
    const Columns others = words & ~dashes;
    others.each([&](int c) {
      const unsigned char ch = columns[c];
      may_mend.set(c, ch == 'A' || ch == 'B' || ch == 'S');
    });
    if (!may_mend.empty()) {
      const std::uint64_t starts[2] = {may_mend.low(), may_mend.high()};
      mend_capitals_at(text, first, last, text_end, starts);
    }
  }
}

}  // namespace exfor
