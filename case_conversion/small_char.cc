// The lower-casing engine: step 1 lowers, steps 2 to 7 give element symbols,
// units and fixed words their capitalisation back.
#include "case_conversion/small_char.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "case_conversion/tables.h"

namespace exfor {
namespace {

// The engine works on a copy of the record indexed by column: index 0 is the
// column before column 1 and the indices after 80 are the columns past the
// record. Those hold code 0, which counts as a non-letter and equals no
// character of any form, so they behave as blanks that match nothing and,
// since only matched columns are written, are never copied back.
constexpr int kColumns = Record::kColumns;
constexpr int kLongestForm = 6;
using Text = std::array<unsigned char, kColumns + kLongestForm + 2>;

constexpr bool counts_as_letter(unsigned char ch) { return ch >= 65; }

constexpr unsigned char raised(unsigned char ch) {
  return static_cast<unsigned char>(ch - 32);
}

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

// Element symbols as look-ups: the bit of a lower-case letter, and for each
// first letter the bits of the second letters that make a two-letter symbol.
// Since the symbols are distinct and lower case, at most one of them matches
// at a column, and once its first letter is raised (or a fix-up has run) no
// later one can; one look-up stands for the scan of the whole table.
struct ElementLookup {
  std::array<std::uint32_t, 256> letter_bit{};
  std::array<std::uint32_t, 256> two_second{};
  std::array<bool, 256> one{};
};

constexpr ElementLookup make_element_lookup() {
  ElementLookup lookup;
  for (char ch = 'a'; ch <= 'z'; ++ch) {
    lookup.letter_bit[static_cast<unsigned char>(ch)] = std::uint32_t{1}
                                                        << (ch - 'a');
  }
  for (std::string_view symbol : ELEM_TWO) {
    lookup.two_second[static_cast<unsigned char>(symbol[0])] |=
        lookup.letter_bit[static_cast<unsigned char>(symbol[1])];
  }
  for (std::string_view symbol : ELEM_ONE) {
    lookup.one[static_cast<unsigned char>(symbol[0])] = true;
  }
  return lookup;
}

constexpr ElementLookup kElements = make_element_lookup();

// The entries of the four form tables share one 64-bit set, each table at
// its own offset.
constexpr int kThreeOffset = 0;
constexpr int kFourOffset = kThreeOffset + static_cast<int>(FORM_THREE.size());
constexpr int kFiveOffset = kFourOffset + static_cast<int>(FORM_FOUR.size());
constexpr int kSixOffset = kFiveOffset + static_cast<int>(FORM_FIVE.size());
static_assert(kSixOffset + FORM_SIX.size() <= 64, "one bit per form");

// For each of the first three characters of a form and each character code,
// the forms that have that character there. Their conjunction over columns
// c, c+1 and c+2 leaves the few forms worth comparing at start column c.
using FormFilter = std::array<std::array<std::uint64_t, 256>, 3>;

template <std::size_t N>
constexpr void add_forms(FormFilter& filter, const std::array<FormPair, N>& table,
                         int offset) {
  for (std::size_t k = 0; k < N; ++k) {
    for (std::size_t i = 0; i < 3; ++i) {
      filter[i][static_cast<unsigned char>(table[k].old_form[i])] |=
          std::uint64_t{1} << (static_cast<std::size_t>(offset) + k);
    }
  }
}

constexpr FormFilter make_form_filter() {
  FormFilter filter{};
  add_forms(filter, FORM_THREE, kThreeOffset);
  add_forms(filter, FORM_FOUR, kFourOffset);
  add_forms(filter, FORM_FIVE, kFiveOffset);
  add_forms(filter, FORM_SIX, kSixOffset);
  return filter;
}

constexpr FormFilter kFormFilter = make_form_filter();

// Index of the lowest set bit, by a de Bruijn multiplication.
constexpr std::uint64_t kDeBruijn = 0x022fdd63cc95386dULL;

constexpr std::array<int, 64> make_bit_index() {
  std::array<int, 64> index{};
  for (int i = 0; i < 64; ++i) {
    index[((std::uint64_t{1} << i) * kDeBruijn) >> 58] = i;
  }
  return index;
}

constexpr std::array<int, 64> kBitIndex = make_bit_index();

constexpr bool bit_index_is_complete() {
  for (int i = 0; i < 64; ++i) {
    if (kBitIndex[((std::uint64_t{1} << i) * kDeBruijn) >> 58] != i) {
      return false;
    }
  }
  return true;
}
static_assert(bit_index_is_complete(), "kDeBruijn is a de Bruijn sequence");

constexpr int lowest_bit(std::uint64_t bits) {
  return kBitIndex[((bits & (~bits + 1)) * kDeBruijn) >> 58];
}

// A set of columns 0 to 127, so that the columns just outside the record can
// be members too.
class ColumnSet {
 public:
  static constexpr int kNone = 1000;

  ColumnSet() = default;
  explicit ColumnSet(const std::array<std::uint64_t, 2>& words)
      : words_(words) {}

  bool has(int c) const { return ((words_[c >> 6] >> (c & 63)) & 1) != 0; }
  void put(int c, bool member) {
    const std::uint64_t bit = std::uint64_t{1} << (c & 63);
    words_[c >> 6] = (words_[c >> 6] & ~bit) | (member ? bit : 0);
  }

  /// The first member from column c on, or kNone.
  int next(int c) const {
    if (c < 0) c = 0;
    for (int word = c >> 6; word < 2; ++word) {
      std::uint64_t bits = words_[static_cast<std::size_t>(word)];
      if (word == c >> 6) bits &= ~std::uint64_t{0} << (c & 63);
      if (bits != 0) return word * 64 + lowest_bit(bits);
    }
    return kNone;
  }

  /// The columns just after the members.
  ColumnSet after() const {
    ColumnSet set;
    set.words_[0] = words_[0] << 1;
    set.words_[1] = (words_[1] << 1) | (words_[0] >> 63);
    return set;
  }

  /// Columns low to high, clipped to 0 to 127.
  static ColumnSet range(int low, int high) {
    ColumnSet set;
    if (low < 0) low = 0;
    if (high > 127) high = 127;
    for (int word = 0; word < 2; ++word) {
      const int base = word * 64;
      if (high < base || low > base + 63) continue;
      const int from = low > base ? low - base : 0;
      const int to = high < base + 63 ? high - base : 63;
      const std::uint64_t upto =
          to == 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (to + 1)) - 1;
      set.words_[static_cast<std::size_t>(word)] =
          upto & (~std::uint64_t{0} << from);
    }
    return set;
  }

  friend ColumnSet operator&(ColumnSet a, const ColumnSet& b) {
    a.words_[0] &= b.words_[0];
    a.words_[1] &= b.words_[1];
    return a;
  }


 private:
  std::array<std::uint64_t, 2> words_{};
};

// What the steps need to know of every column of the copy at once. Neither
// lowering nor raising changes whether a column counts as a letter, so
// `letters` holds from the first step to the element step.
struct ColumnClasses {
  ColumnSet letters;
  ColumnSet non_letters;
  ColumnSet capitals;
  ColumnSet full_stops;
};

// Eight columns at a time: each test leaves the high bit of a byte set, and
// the multiplication gathers the eight high bits into one byte.
constexpr std::uint64_t kLowSeven = 0x7f7f7f7f7f7f7f7fULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

constexpr std::uint64_t every_byte(unsigned char value) {
  return 0x0101010101010101ULL * value;
}

// High bit of each byte whose low seven bits are at least `value`.
constexpr std::uint64_t low_seven_at_least(std::uint64_t bytes,
                                           unsigned char value) {
  return ((bytes & kLowSeven) + every_byte(128 - value)) & kHigh;
}

constexpr std::uint64_t gather_high_bits(std::uint64_t bits) {
  return ((bits & kHigh) * 0x0002040810204081ULL) >> 56;
}

// Column i goes into byte i, whatever the machine's byte order; compilers
// make this one load.
constexpr std::uint64_t eight_columns(const unsigned char* p) {
  return std::uint64_t{p[0]} | std::uint64_t{p[1]} << 8 |
         std::uint64_t{p[2]} << 16 | std::uint64_t{p[3]} << 24 |
         std::uint64_t{p[4]} << 32 | std::uint64_t{p[5]} << 40 |
         std::uint64_t{p[6]} << 48 | std::uint64_t{p[7]} << 56;
}

ColumnClasses classify(const Text& text) {
  static_assert(std::tuple_size<Text>::value % 8 == 0 &&
                    std::tuple_size<Text>::value <= 128,
                "whole words of columns");
  std::array<std::uint64_t, 2> letters{};
  std::array<std::uint64_t, 2> capitals{};
  std::array<std::uint64_t, 2> full_stops{};
  for (std::size_t start = 0; start < text.size(); start += 8) {
    const std::uint64_t bytes = eight_columns(&text[start]);
    const std::uint64_t at_least_65 = low_seven_at_least(bytes, 65);
    const std::uint64_t letter = at_least_65 | (bytes & kHigh);
    const std::uint64_t capital =
        at_least_65 & ~low_seven_at_least(bytes, 91) & ~bytes;
    const std::uint64_t other = bytes ^ every_byte('.');
    const std::uint64_t full_stop =
        ~(((other & kLowSeven) + kLowSeven) | other) & kHigh;
    const std::size_t word = start / 64;
    const std::size_t shift = start % 64;
    letters[word] |= gather_high_bits(letter) << shift;
    capitals[word] |= gather_high_bits(capital) << shift;
    full_stops[word] |= gather_high_bits(full_stop) << shift;
  }
  ColumnClasses classes;
  classes.letters = ColumnSet(letters);
  classes.non_letters = ColumnSet({~letters[0], ~letters[1]});
  classes.capitals = ColumnSet(capitals);
  classes.full_stops = ColumnSet(full_stops);
  return classes;
}

// The forms that may match at each start column of the range, kept up to
// date as replacements change the text, and the set of columns that have
// any; the form steps visit only those columns.
class FormCandidates {
 public:
  FormCandidates(const Text& text, int from, int to) : from_(from), to_(to) {
    std::array<std::uint64_t, 2> words{};
    for (int word = 0; word < 2; ++word) {
      const int low = from > word * 64 ? from : word * 64;
      const int high = to < word * 64 + 63 ? to : word * 64 + 63;
      // Gathered in a local: a store into the set at every column would be
      // reloaded at the next.
      std::uint64_t bits = 0;
      for (int c = low; c <= high; ++c) {
        const std::uint64_t forms = at(text, c);
        forms_[c] = forms;
        bits |= std::uint64_t{forms != 0} << (c & 63);
      }
      words[static_cast<std::size_t>(word)] = bits;
    }
    columns_ = ColumnSet(words);
  }

  /// Recomputes the start columns low to high, which a replacement in
  /// columns low+2 to high changes.
  void refresh(const Text& text, int low, int high) {
    if (low < from_) low = from_;
    if (high > to_) high = to_;
    for (int c = low; c <= high; ++c) {
      const std::uint64_t forms = at(text, c);
      forms_[c] = forms;
      columns_.put(c, forms != 0);
    }
  }

  int next(int c) const { return columns_.next(c); }
  std::uint64_t forms(int c) const { return forms_[c]; }

 private:
  static std::uint64_t at(const Text& text, int c) {
    return kFormFilter[0][text[c]] & kFormFilter[1][text[c + 1]] &
           kFormFilter[2][text[c + 2]];
  }

  int from_;
  int to_;
  // Set for the columns from_ to to_ only; the others are never read.
  std::array<std::uint64_t, kColumns + 1> forms_;
  ColumnSet columns_;
};

// Step 1. Between the kept capitals the state only changes at a full stop
// after a letter, so the walk goes from one of those columns to the next
// and lowers the capitals in between all at once.
void lower(Text& text, const ColumnClasses& classes, int first, int last,
           std::int32_t& case_state, bool keyword_record) {
  std::int32_t state = case_state;
  // The first capital of a keyword record's text keeps its case.
  if (first <= last && keyword_record) state = 1;
  const int from = first < 1 ? 1 : first;
  const int to = last > kColumns ? kColumns : last;
  if (from > to) {
    case_state = state;
    return;
  }
  const ColumnSet range = ColumnSet::range(from, to);
  const ColumnSet capitals = classes.capitals & range;
  const ColumnSet stops =
      classes.full_stops & classes.letters.after() & range;

  std::array<int, kColumns> kept;
  int kept_count = 0;
  for (int c = from;;) {
    if (state == 1) {
      const int capital = capitals.next(c);
      if (capital > to) break;
      kept[static_cast<std::size_t>(kept_count++)] = capital;
      state = 0;
      c = capital + 1;
    } else {
      const int stop = stops.next(c);
      if (stop > to) break;
      state = 1;
      c = stop + 1;
    }
  }
  case_state = state;

  for (int c = from; c <= to; ++c) {
    const unsigned char ch = text[c];
    text[c] = static_cast<unsigned char>(
        ch + (static_cast<unsigned char>(ch - 'A') < 26 ? 32 : 0));
  }
  for (int i = 0; i < kept_count; ++i) {
    text[kept[static_cast<std::size_t>(i)]] -= 32;
  }
}

// Step 2. Every symbol needs a non-letter before it, so only the columns
// that begin a word are tried.
void raise_elements(Text& text, const ColumnClasses& classes, int from,
                    int to, int last) {
  const ColumnSet starts = classes.letters &
                           ColumnSet::range(from, to) &
                           classes.non_letters.after();
  for (int c = starts.next(from); c <= to; c = starts.next(c + 1)) {
    const unsigned char ch = text[c];
    if ((kElements.two_second[ch] & kElements.letter_bit[text[c + 1]]) != 0 &&
        (c + 2 > last || !classes.letters.has(c + 2))) {
      text[c] = raised(ch);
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
        (c + 1 > last || !classes.letters.has(c + 1))) {
      text[c] = raised(text[c]);
    }
  }
}

template <std::size_t W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table,
                   int offset, bool neighbour_tests, int from, int to,
                   int last, FormCandidates& candidates) {
  constexpr std::uint64_t kTableBits = (std::uint64_t{1} << N) - 1;
  for (int c = candidates.next(from); c <= to; c = candidates.next(c + 1)) {
    std::uint64_t forms = (candidates.forms(c) >> offset) & kTableBits;
    // Entries in index order, each on the text as the ones before it left it.
    for (std::size_t k = 0; (forms >> k) != 0; ++k) {
      if (((forms >> k) & 1) == 0) continue;
      const FormPair& pair = table[k];
      if (std::memcmp(&text[c], pair.old_form.data(), W) != 0) continue;
      if (neighbour_tests &&
          (counts_as_letter(text[c - 1]) ||
           (c + static_cast<int>(W) <= last &&
            counts_as_letter(text[c + W])))) {
        continue;
      }
      std::memcpy(&text[c], pair.new_form.data(), W);
      candidates.refresh(text, c - 2, c + static_cast<int>(W) - 1);
      forms = (candidates.forms(c) >> offset) & kTableBits;
    }
  }
}

}  // namespace

void SMALL_CHAR(Record& text, int first, int last, std::int32_t& case_state,
                bool author_mode) {
  Text columns{};
  std::memcpy(&columns[1], text.data(), kColumns);

  const bool keyword_record =
      text.column(1) != ' ' && !text.columns_equal(1, "AUTHOR");
  const ColumnClasses classes = classify(columns);
  lower(columns, classes, first, last, case_state, keyword_record);

  if (!author_mode) {
    // Start columns from first-1, so that a form can match with its leading
    // blank there; a match may reach past last into what earlier records
    // left in the buffer.
    const int from = first - 1 < 1 ? 1 : first - 1;
    const int to = last > kColumns ? kColumns : last;
    raise_elements(columns, classes, from, to, last);
    if (last + 1 >= 1 && last + 1 <= kColumns) columns[last + 1] = ' ';
    FormCandidates candidates(columns, from, to);
    replace_forms<3>(columns, FORM_THREE, kThreeOffset, true, from, to, last,
                     candidates);
    replace_forms<4>(columns, FORM_FOUR, kFourOffset, false, from, to, last,
                     candidates);
    replace_forms<5>(columns, FORM_FIVE, kFiveOffset, false, from, to, last,
                     candidates);
    replace_forms<6>(columns, FORM_SIX, kSixOffset, true, from, to, last,
                     candidates);
  }

  std::memcpy(text.data(), &columns[1], kColumns);
}

}  // namespace exfor
