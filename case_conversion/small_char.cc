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
constexpr void add_forms(FormFilter& filter,
                         const std::array<FormPair, N>& table, int offset) {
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

// A set of columns 0 to 127.
class ColumnSet {
 public:
  static constexpr int kNone = 1000;

  ColumnSet() = default;
  explicit ColumnSet(const std::array<std::uint64_t, 2>& words)
      : words_(words) {}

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

 private:
  std::array<std::uint64_t, 2> words_{};
};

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

// Step 1. The state is kept in a local: the writes into the text could
// otherwise change it for the compiler.
void lower(Text& text, int first, int last, std::int32_t& case_state,
           bool keyword_record) {
  std::int32_t state = case_state;
  // The first capital of a keyword record's text keeps its case.
  if (first <= last && keyword_record) state = 1;
  const int from = first < 1 ? 1 : first;
  const int to = last > kColumns ? kColumns : last;
  for (int c = from; c <= to; ++c) {
    const unsigned char ch = text[c];
    if (ch == '.' && counts_as_letter(text[c - 1])) state = 1;
    const bool upper = ch >= 'A' && ch <= 'Z';
    const bool keep = upper & (state == 1);
    text[c] = static_cast<unsigned char>(ch + ((upper & !keep) ? 32 : 0));
    if (keep) state = 0;
  }
  case_state = state;
}

// Step 2.
void raise_elements(Text& text, int from, int to, int last) {
  for (int c = from; c <= to; ++c) {
    const bool before = !counts_as_letter(text[c - 1]);
    const unsigned char ch = text[c];
    const bool two =
        (kElements.two_second[ch] & kElements.letter_bit[text[c + 1]]) != 0;
    if (two && before && (c + 2 > last || !counts_as_letter(text[c + 2]))) {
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
    if (kElements.one[text[c]] && before &&
        (c + 1 > last || !counts_as_letter(text[c + 1]))) {
      text[c] = raised(text[c]);
    }
  }
}

// Steps 4 to 7, one table each.
template <std::size_t W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table, int offset,
                   bool neighbour_tests, int from, int to, int last,
                   FormCandidates& candidates) {
  constexpr std::uint64_t kTableBits = (std::uint64_t{1} << N) - 1;
  for (int c = candidates.next(from); c <= to; c = candidates.next(c + 1)) {
    std::uint64_t forms = (candidates.forms(c) >> offset) & kTableBits;
    // Entries in index order, each on the text as the ones before it left it.
    for (std::size_t k = 0; (forms >> k) != 0; ++k) {
      if (((forms >> k) & 1) == 0) continue;
      const FormPair& pair = table[k];
      if (std::memcmp(&text[c], pair.old_form.data(), W) != 0) continue;
      if (neighbour_tests &&
          (counts_as_letter(text[c - 1]) || (c + static_cast<int>(W) <= last &&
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
                bool author_mode, int text_end) {
  Text columns{};
  std::memcpy(&columns[1], text.data(), kColumns);

  const bool keyword_record =
      text.column(1) != ' ' && !text.columns_equal(1, "AUTHOR");
  lower(columns, first, last, case_state, keyword_record);

  if (!author_mode) {
    // Start columns from first-1, so that a form can match with its leading
    // blank there; a match may reach past last into what earlier records
    // left in the buffer.
    const int from = first - 1 < 1 ? 1 : first - 1;
    const int to = last > kColumns ? kColumns : last;
    raise_elements(columns, from, to, last);
    if (last + 1 >= 1 && last + 1 <= text_end && last + 1 <= kColumns) {
      columns[last + 1] = ' ';
    }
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
