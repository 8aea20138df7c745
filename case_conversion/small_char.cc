// The lower-casing engine: one scan lowers the capitals, further scans give
// element symbols, units and fixed words their capitalisation back.
#include "case_conversion/small_char.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "case_conversion/mends.h"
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

/// Which entries of a form table are worth trying at a column. An entry can
/// match only where the column holds the first character of its old form and
/// the next column its second; the entries before the first one that begins
/// with the column's character cannot match there, and the column changes
/// only when an entry matches, so every entry after that one is tried.
struct FormFilter {
  std::array<std::uint8_t, 256> first_entry{};  // the table's size: none
  std::array<bool, 256> second{};
};

template <std::size_t N>
constexpr FormFilter make_filter(const std::array<FormPair, N>& table) {
  static_assert(N < 256, "entry numbers fit a byte");
  FormFilter filter;
  for (std::uint8_t& entry : filter.first_entry) {
    entry = static_cast<std::uint8_t>(N);
  }
  for (std::size_t k = N; k-- > 0;) {
    const std::string_view old_form = table[k].old_form;
    filter.first_entry[static_cast<unsigned char>(old_form[0])] =
        static_cast<std::uint8_t>(k);
    filter.second[static_cast<unsigned char>(old_form[1])] = true;
  }
  return filter;
}

constexpr FormFilter kThreeFilter = make_filter(FORM_THREE);
constexpr FormFilter kFourFilter = make_filter(FORM_FOUR);
constexpr FormFilter kFiveFilter = make_filter(FORM_FIVE);
constexpr FormFilter kSixFilter = make_filter(FORM_SIX);

// Lowering. The state is kept in a local: the writes into the text could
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
    if (ch == '.' && code_from_capital_a_up(text[c - 1])) state = 1;
    if (ch >= 'A' && ch <= 'Z') {
      if (state == 1) {
        state = 0;
      } else {
        text[c] = static_cast<unsigned char>(ch + 32);
      }
    }
  }
  case_state = state;
}

// Element symbols. An after test on a column past last is not made.
void raise_elements(Text& text, int from, int to, int last) {
  for (int c = from; c <= to; ++c) {
    const bool before = !code_from_capital_a_up(text[c - 1]);
    if (before && two_letter_symbol(text[c], text[c + 1]) &&
        (c + 2 > last || !code_from_capital_a_up(text[c + 2]))) {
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
    if (before && kElements.one[text[c]] &&
        (c + 1 > last || !code_from_capital_a_up(text[c + 1]))) {
      text[c] = static_cast<unsigned char>(text[c] - 32);
    }
  }
}

// The forms, one table of width W each: at each start column the
// entries in index order, each on the text as the ones before it left it.
template <int W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table,
                   const FormFilter& filter, bool neighbour_tests, int from,
                   int to, int last) {
  for (int c = from; c <= to; ++c) {
    if (!filter.second[text[c + 1]]) continue;
    for (std::size_t k = filter.first_entry[text[c]]; k < N; ++k) {
      if (std::memcmp(&text[c], table[k].old_form.data(), W) != 0) continue;
      if (neighbour_tests &&
          (code_from_capital_a_up(text[c - 1]) ||
           (c + W <= last && code_from_capital_a_up(text[c + W])))) {
        continue;
      }
      std::memcpy(&text[c], table[k].new_form.data(), W);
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
    replace_forms<3>(columns, FORM_THREE, kThreeFilter, true, from, to, last);
    replace_forms<4>(columns, FORM_FOUR, kFourFilter, false, from, to, last);
    replace_forms<5>(columns, FORM_FIVE, kFiveFilter, false, from, to, last);
    replace_forms<6>(columns, FORM_SIX, kSixFilter, true, from, to, last);
  }

  std::memcpy(text.data(), &columns[1], kColumns);
  mend_capitals(text, first, last, author_mode, text_end);
}

}  // namespace exfor
