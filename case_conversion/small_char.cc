// The lower-casing engine: capitals lowered, then element symbols, units
// and fixed words given their capitalisation back. The steps keep their
// order and each sees the text as the ones before it left it; what makes
// them cheap is that they look only at the few columns where they can
// match, found by one pass over the text that classifies every column at
// once (with SSE2 16 columns at a time).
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
struct Columns {
  std::uint64_t low = 0;   // columns 0 to 63
  std::uint64_t high = 0;  // columns 64 to 127

  /// Columns `from` to `to`, none when from > to; 0 <= from, to < 128.
  static Columns range(int from, int to) {
    Columns up_to = below(to + 1);
    Columns before = below(from);
    return {up_to.low & ~before.low, up_to.high & ~before.high};
  }
  static Columns below(int c) {  // columns 0 to c-1; none for c <= 0
    return kBelow[static_cast<std::size_t>(c < 0 ? 0 : c > 128 ? 128 : c)];
  }
  Columns operator&(Columns o) const { return {low & o.low, high & o.high}; }
  Columns operator|(Columns o) const { return {low | o.low, high | o.high}; }
  Columns operator~() const { return {~low, ~high}; }
  /// Each column moved one up: column c of the result is column c-1.
  Columns next_column() const { return {low << 1, high << 1 | low >> 63}; }
  /// Each column moved one down: column c of the result is column c+1.
  Columns previous_column() const { return {low >> 1 | high << 63, high >> 1}; }
  bool empty() const { return (low | high) == 0; }
  void set(int c, bool on) {
    std::uint64_t& word = c < 64 ? low : high;
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    word = (word & ~bit) | (bit & (std::uint64_t{0} - on));
  }
  /// The first column from `c` on in the set, or 128.
  int next(int c) const {
    if (c < 64) {
      const std::uint64_t word = low & (~std::uint64_t{0} << c);
      if (word != 0) return lowest_bit(word);
      c = 64;
    }
    if (c >= 128) return 128;
    const std::uint64_t word = high & (~std::uint64_t{0} << (c - 64));
    return word != 0 ? 64 + lowest_bit(word) : 128;
  }
  /// The last column in the set, or -1.
  int last() const {
    if (high != 0) return 64 + highest_bit(high);
    return low != 0 ? highest_bit(low) : -1;
  }

 private:
  static const std::array<Columns, 129> kBelow;
};

// The lowest n bits, 0 <= n <= 64, without a shift by 64.
constexpr std::uint64_t ones(int n) {
  return ((std::uint64_t{1} << (n >> 1)) << ((n + 1) >> 1)) - 1;
}

constexpr std::array<Columns, 129> make_below() {
  std::array<Columns, 129> below{};
  for (int c = 0; c <= 128; ++c) {
    below[static_cast<std::size_t>(c)] = {ones(c < 64 ? c : 64),
                                          ones(c < 64 ? 0 : c - 64)};
  }
  return below;
}

constexpr std::array<Columns, 129> Columns::kBelow = make_below();

/// What the steps need to know of every column, found in one pass.
struct Kinds {
  Columns capital;  // "A" to "Z"
  Columns small;    // "a" to "z"
  Columns letter;   // codes from "A" up, as the neighbour tests count them
  Columns stop;     // "."
  Columns dash;     // "-"
};

// A superset of the pairs that begin an old form, made of few character
// ranges so that vector compares find them: capitals are rare once the text
// is lowered (any pair that begins with one passes), and the lower-case
// letters that begin a form in the tables are followed there only by a few
// characters.
constexpr bool in(unsigned char ch, char low, char high) {
  return ch >= static_cast<unsigned char>(low) &&
         ch <= static_cast<unsigned char>(high);
}
constexpr bool may_start_form(unsigned char ch, unsigned char next) {
  if (in(ch, 'A', 'Z')) return true;
  if (ch == ' ') return in(next, 'A', 'Z') || next == 'e' || next == 'g';
  if (in(ch, 'b', 'c') || in(ch, 'f', 'g') || in(ch, 'k', 'm')) {
    return in(next, 'e', 'i') || next == 's' || next == 'w' || next == '.';
  }
  return (ch == 'n' && (next == 'a' || next == ',')) ||
         (ch == 't' && next == 'o') || (ch == 'e' && next == 't') ||
         (ch == 'd' && next == 'w');
}

template <std::size_t N>
constexpr bool covered(const std::array<FormPair, N>& table) {
  for (const FormPair& pair : table) {
    if (!may_start_form(static_cast<unsigned char>(pair.old_form[0]),
                        static_cast<unsigned char>(pair.old_form[1]))) {
      return false;
    }
  }
  return true;
}
// The mends find the words where they were before the steps: no form turns
// a letter-like code into another kind of code.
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

static_assert(covered(FORM_THREE) && covered(FORM_FOUR) && covered(FORM_FIVE) &&
                  covered(FORM_SIX),
              "the form filter lets every old form through");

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

// The one pass over the columns: classifies the text as it came, adds 32
// to the capitals of columns `from` to `to`, and gives the columns where an
// old form may start in the text so lowered. Only the `blocks` blocks of 16
// columns from column 0 are read; the sets are empty past them.
template <int blocks>
Kinds classify_and_lower_blocks(Text& text, int from, int to,
                                bool find_candidates, Columns& candidates) {
  std::uint64_t words[5][2] = {};
  __m128i lows[kBlocks + 1];  // the lowered blocks, then zeros
  __m128i kept_capitals[kBlocks];
  // The columns `from` to `to` (from >= 1), as in_range() finds codes:
  // column - from - 128 is below -128 + count just for them.
  const int count = to < from ? 0 : to - from + 1;
  const __m128i in_columns = _mm_set1_epi8(static_cast<char>(-128 + count));
  __m128i column = _mm_add_epi8(
      _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
      _mm_set1_epi8(static_cast<char>(-from - 128)));
  for (int b = 0; b < blocks; ++b) {
    auto* at = reinterpret_cast<__m128i*>(text.bytes.data() + 16 * b);
    const __m128i v = _mm_load_si128(at);
    const __m128i capital = in_range(v, 'A', 'Z');
    const __m128i lowered =
        _mm_and_si128(_mm_cmplt_epi8(column, in_columns), capital);
    column = _mm_add_epi8(column, _mm_set1_epi8(16));
    lows[b] = _mm_add_epi8(v, _mm_and_si128(lowered, _mm_set1_epi8(32)));
    kept_capitals[b] = _mm_andnot_si128(lowered, capital);
    _mm_store_si128(at, lows[b]);
    const int shift = 16 * (b % 4);
    const std::uint64_t found[5] = {
        bits(capital), bits(in_range(v, 'a', 'z')), bits(in_range(v, 'A', 255)),
        bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('.'))),
        bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')))};
    for (int k = 0; k < 5; ++k) words[k][b / 4] |= found[k] << shift;
  }
  lows[blocks] = _mm_setzero_si128();

  // may_start_form() on the lowered text; the column after the last block
  // read is taken for code 0, which only the column past `to` sees.
  std::uint64_t starts[2] = {};
  for (int b = 0; b < (find_candidates ? blocks : 0); ++b) {
    const __m128i low = lows[b];
    const __m128i next =
        _mm_or_si128(_mm_srli_si128(low, 1), _mm_slli_si128(lows[b + 1], 15));
    auto is = [](__m128i v, char ch) {
      return _mm_cmpeq_epi8(v, _mm_set1_epi8(ch));
    };
    const __m128i next_w = is(next, 'w');
    const __m128i plain_first = _mm_or_si128(
        _mm_or_si128(in_range(low, 'b', 'c'), in_range(low, 'f', 'g')),
        in_range(low, 'k', 'm'));
    const __m128i plain_next =
        _mm_or_si128(_mm_or_si128(in_range(next, 'e', 'i'), is(next, 's')),
                     _mm_or_si128(next_w, is(next, '.')));
    const __m128i after_blank = _mm_or_si128(
        in_range(next, 'A', 'Z'), _mm_or_si128(is(next, 'e'), is(next, 'g')));
    const __m128i singles = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(is(low, 'n'),
                                   _mm_or_si128(is(next, 'a'), is(next, ','))),
                     _mm_and_si128(is(low, 't'), is(next, 'o'))),
        _mm_or_si128(_mm_and_si128(is(low, 'e'), is(next, 't')),
                     _mm_and_si128(is(low, 'd'), next_w)));
    const __m128i may_start =
        _mm_or_si128(_mm_or_si128(kept_capitals[b], singles),
                     _mm_or_si128(_mm_and_si128(plain_first, plain_next),
                                  _mm_and_si128(is(low, ' '), after_blank)));
    starts[b / 4] |= bits(may_start) << (16 * (b % 4));
  }
  candidates = {starts[0], starts[1]};
  Kinds kinds;
  kinds.capital = {words[0][0], words[0][1]};
  kinds.small = {words[1][0], words[1][1]};
  kinds.letter = {words[2][0], words[2][1]};
  kinds.stop = {words[3][0], words[3][1]};
  kinds.dash = {words[4][0], words[4][1]};
  return kinds;
}

// A fixed count of blocks unrolls the loops; the count follows the
// record's length.
Kinds classify_and_lower(Text& text, int from, int to, int blocks,
                         bool find_candidates, Columns& candidates) {
  switch (blocks) {
    case 1:
      return classify_and_lower_blocks<1>(text, from, to, find_candidates,
                                          candidates);
    case 2:
      return classify_and_lower_blocks<2>(text, from, to, find_candidates,
                                          candidates);
    case 3:
      return classify_and_lower_blocks<3>(text, from, to, find_candidates,
                                          candidates);
    case 4:
      return classify_and_lower_blocks<4>(text, from, to, find_candidates,
                                          candidates);
    case 5:
      return classify_and_lower_blocks<5>(text, from, to, find_candidates,
                                          candidates);
    default:
      return classify_and_lower_blocks<6>(text, from, to, find_candidates,
                                          candidates);
  }
}

// The columns of the first `blocks` blocks that hold "A", "B" or "S".
Columns mend_letters(const Text& text, int blocks) {
  std::uint64_t found[2] = {};
  for (int b = 0; b < blocks; ++b) {
    const __m128i v = _mm_load_si128(
        reinterpret_cast<const __m128i*>(text.bytes.data() + 16 * b));
    const __m128i letters =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('A')),
                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('B'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('S')));
    found[b / 4] |= bits(letters) << (16 * (b % 4));
  }
  return {found[0], found[1]};
}
#else
Kinds classify_and_lower(Text& text, int from, int to, int blocks,
                         bool find_candidates, Columns& candidates) {
  Kinds kinds;
  const int end = 16 * blocks;
  for (int c = 0; c < end; ++c) {
    const unsigned char ch = text[c];
    kinds.capital.set(c, ch >= 'A' && ch <= 'Z');
    kinds.small.set(c, ch >= 'a' && ch <= 'z');
    kinds.letter.set(c, ch >= 'A');
    kinds.stop.set(c, ch == '.');
    kinds.dash.set(c, ch == '-');
  }
  for (int c = from; c <= to; ++c) {
    if (text[c] >= 'A' && text[c] <= 'Z')
      text[c] = static_cast<unsigned char>(text[c] + 32);
  }
  candidates = {};
  for (int c = 0; find_candidates && c < end && c + 1 < kTextSize; ++c) {
    candidates.set(c, may_start_form(text[c], text[c + 1]));
  }
  return kinds;
}

Columns mend_letters(const Text& text, int blocks) {
  Columns found;
  for (int c = 0; c < 16 * blocks; ++c) {
    found.set(c, text[c] == 'A' || text[c] == 'B' || text[c] == 'S');
  }
  return found;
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
  const Columns stops = kinds.stop & kinds.letter.next_column() & range;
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
  for (int c = stops.next(0); c < 128; c = stops.next(c + 1)) keep_from(c);

  for (int c = kept.next(0); c < 128; c = kept.next(c + 1)) {
    text[c] = static_cast<unsigned char>(text[c] - 32);
  }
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
Columns raise_elements(Text& text, Columns starts, int to, int last) {
  Columns raised;
  for (int c = starts.next(0); c <= to; c = starts.next(c + 1)) {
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
  }
  return raised;
}

// The form tables, in the order of their steps; bit k of a start mask
// stands for step k.
enum FormStep : unsigned { kThree = 0, kFour, kFive, kSix };

/// For every pair of characters, the form steps with an old form that
/// begins with it. The characters that begin or follow the start of an old
/// form get a class of their own, all others class 0, which begins none.
struct PairStarts {
  std::array<std::uint8_t, 256> kind{};
  std::array<std::array<std::uint8_t, 64>, 64> steps{};  // [kind][kind]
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
    starts.steps[both[0]][both[1]] |= static_cast<std::uint8_t>(1U << step);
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

/// The start columns of the form steps, kept up to date as replacements
/// change the text: a column can start a form of a step only where its
/// character and the next one begin an old form of it. One set holds the
/// columns that start a form of any step, and each of them its steps.
class FormStarts {
 public:
  /// `candidates` holds every column of `from` to `to` where
  /// may_start_form() holds on the text, and no other.
  FormStarts(const Text& text, Columns candidates, int from, int to)
      : text_(text), from_(from), to_(to) {
    // Most candidates begin no old form: only the ones that do join the
    // set, without a branch.
    const std::uint64_t words[2] = {candidates.low, candidates.high};
    std::uint64_t starting[2] = {};
    for (int w = 0; w < 2; ++w) {
      for (std::uint64_t rest = words[w]; rest != 0; rest &= rest - 1) {
        const int bit = lowest_bit(rest);
        const unsigned steps = steps_at(64 * w + bit);
        steps_of_[64 * w + bit] = static_cast<std::uint8_t>(steps);
        starting[w] |= std::uint64_t{steps != 0} << bit;
        present_ |= steps;
      }
    }
    any_ = {starting[0], starting[1]};
  }

  int to() const { return to_; }

  /// False when no column starts a form of `step`.
  bool some(unsigned step) const { return (present_ >> step & 1U) != 0; }

  /// The entries of `step`'s table whose first two characters stand at
  /// column `c`.
  std::uint32_t entries_at(int c, unsigned step) const {
    return kPairStarts.first[step][kPairStarts.kind[text_[c]]] &
           kPairStarts.second[step][kPairStarts.kind[text_[c + 1]]];
  }

  /// The first start column from `c` on for `step`, or past to().
  int next(int c, unsigned step) const {
    for (c = any_.next(c); c < 128; c = any_.next(c + 1)) {
      if ((steps_of_[c] >> step & 1U) != 0) return c;
    }
    return c;
  }

  /// After columns `c` to `c` + width - 1 were rewritten: the start columns
  /// whose pairs they hold.
  void rewritten(int c, int width) {
    const int low = c - 1 < from_ ? from_ : c - 1;
    const int high = c + width - 1 > to_ ? to_ : c + width - 1;
    for (int s = low; s <= high; ++s) {
      const unsigned steps = steps_at(s);
      steps_of_[s] = static_cast<std::uint8_t>(steps);
      any_.set(s, steps != 0);
      present_ |= steps;
    }
  }

 private:
  unsigned steps_at(int c) const {
    return kPairStarts
        .steps[kPairStarts.kind[text_[c]]][kPairStarts.kind[text_[c + 1]]];
  }

  const Text& text_;
  int from_;
  int to_;
  Columns any_;  // within from_ to to_
  // The steps of every column of any_; the others are not read.
  std::uint8_t steps_of_[kTextSize];
  unsigned present_ = 0;  // every step that any column of any_ has, or more
};

// The forms, one table of width W each: at each start column the
// entries in index order, each on the text as the ones before it left it.
// Only the entries that begin with the column's pair can match; after a
// replacement, the later ones that begin with the new pair.
template <int W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table,
                   bool neighbour_tests, FormStarts& starts, unsigned step,
                   int from, int last) {
  if (!starts.some(step)) return;
  for (int c = starts.next(from, step); c <= starts.to();
       c = starts.next(c + 1, step)) {
    for (std::uint32_t entries = starts.entries_at(c, step); entries != 0;) {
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
      starts.rewritten(c, W);
      entries = starts.entries_at(c, step) & ~((std::uint32_t{2} << k) - 1);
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
  // The blocks up to the column after last: no step reads further.
  const int to = last > kColumns ? kColumns : last;
  const int blocks = to < 0 ? 1 : (to + 1) / 16 + 1;
  Columns candidates;
  const Kinds kinds = classify_and_lower(columns, first < 1 ? 1 : first, to,
                                         blocks, !author_mode, candidates);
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
    // A symbol ends before a non-letter or past last: only words of one or
    // two letters can be one.
    const Columns ends = ~kinds.letter | ~Columns::below(last + 1);
    const Columns short_words =
        ends.previous_column() | ends.previous_column().previous_column();
    const Columns raised =
        raise_elements(columns,
                       ~kinds.letter.next_column() & (kinds.small | lowered) &
                           short_words & step_range,
                       to, last);
    if (last + 1 >= 1 && last + 1 <= text_end && last + 1 <= kColumns) {
      columns[last + 1] = ' ';
    }
    // The pass found the columns where a form can start in the lowered
    // text; the columns whose pair the kept capitals, the raises (the "eV"
    // of one reaches the next column) and the blank changed are added. Each
    // step tries its table there only, and a replacement updates the
    // columns it wrote.
    candidates = (candidates | kept | kept.previous_column() | raised |
                  raised.previous_column() | raised.next_column()) &
                 step_range;
    if (to >= from && may_start_form(columns[to], columns[to + 1])) {
      candidates.set(to, true);
    }
    // No candidate, no start: only a replacement adds one.
    if (!candidates.empty()) {
      FormStarts starts(columns, candidates, from, to);
      replace_forms<3>(columns, FORM_THREE, true, starts, kThree, from, last);
      replace_forms<4>(columns, FORM_FOUR, false, starts, kFour, from, last);
      replace_forms<5>(columns, FORM_FIVE, false, starts, kFive, from, last);
      replace_forms<6>(columns, FORM_SIX, true, starts, kSix, from, last);
    }
  }

  store(columns, text.data());
  if (!author_mode) {
    // The mends begin at the first letter of a word. No step turns a letter
    // into a non-letter or back, nor a letter of "A" to "Z" or "a" to "z"
    // into another code, so the words are where they were before lowering.
    // A mend begins only at a word of one or two letters, the columns past
    // its end counting as non-letters.
    const int end = last < text_end ? last : text_end;
    const Columns letters = kinds.letter & Columns::range(1, end);
    const Columns long_words =
        letters.previous_column() & letters.previous_column().previous_column();
    const Columns words = ~kinds.letter.next_column() &
                          (kinds.capital | kinds.small) & ~long_words;
    // Every mend begins at a "B", "A" or "S" of the text converted or has a
    // "-" just before the word or after its first or second letter (no step
    // writes or moves one).
    const Columns dashes = kinds.dash.next_column() |
                           kinds.dash.previous_column() |
                           kinds.dash.previous_column().previous_column();
    const Columns may_mend = words & (mend_letters(columns, blocks) | dashes);
    if (!may_mend.empty()) {
      const std::uint64_t starts[2] = {may_mend.low, may_mend.high};
      mend_capitals_at(text, first, last, text_end, starts);
    }
  }
}

}  // namespace exfor
