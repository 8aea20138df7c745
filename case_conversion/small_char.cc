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

// For each character, the entries of a table whose old form begins with it,
// one bit per index.
using FirstCharEntries = std::array<std::uint32_t, 256>;

template <std::size_t N>
constexpr FirstCharEntries entries_by_first_char(
    const std::array<FormPair, N>& table) {
  static_assert(N <= 32, "one bit per entry");
  FirstCharEntries entries{};
  for (std::size_t k = 0; k < N; ++k) {
    entries[static_cast<unsigned char>(table[k].old_form.front())] |=
        std::uint32_t{1} << k;
  }
  return entries;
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

constexpr FirstCharEntries kThreeEntries = entries_by_first_char(FORM_THREE);
constexpr FirstCharEntries kFourEntries = entries_by_first_char(FORM_FOUR);
constexpr FirstCharEntries kFiveEntries = entries_by_first_char(FORM_FIVE);
constexpr FirstCharEntries kSixEntries = entries_by_first_char(FORM_SIX);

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

void lower(Text& text, int first, int last, std::int32_t& case_state,
           bool keyword_record) {
  // The first capital of a keyword record's text keeps its case.
  if (first <= last && keyword_record) case_state = 1;
  const int from = first < 1 ? 1 : first;
  const int to = last > kColumns ? kColumns : last;
  for (int c = from; c <= to; ++c) {
    const unsigned char ch = text[c];
    if (ch == '.') {
      if (counts_as_letter(text[c - 1])) case_state = 1;
    } else if (ch >= 'A' && ch <= 'Z') {
      if (case_state == 1) {
        case_state = 0;
      } else {
        text[c] = static_cast<unsigned char>(ch + 32);
      }
    }
  }
}

void raise_elements(Text& text, int from, int to, int last) {
  for (int c = from; c <= to; ++c) {
    const unsigned char ch = text[c];
    if (kElements.two_second[ch] & kElements.letter_bit[text[c + 1]]) {
      if (!counts_as_letter(text[c - 1]) &&
          (c + 2 > last || !counts_as_letter(text[c + 2]))) {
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
    }
    if (kElements.one[text[c]] && !counts_as_letter(text[c - 1]) &&
        (c + 1 > last || !counts_as_letter(text[c + 1]))) {
      text[c] = raised(text[c]);
    }
  }
}

template <std::size_t W, std::size_t N>
void replace_forms(Text& text, const std::array<FormPair, N>& table,
                   const FirstCharEntries& entries, bool neighbour_tests,
                   int from, int to, int last) {
  for (int c = from; c <= to; ++c) {
    std::uint32_t candidates = entries[text[c]];
    // Entries in index order, each on the text as the ones before it left it.
    for (std::size_t k = 0; (candidates >> k) != 0; ++k) {
      if (((candidates >> k) & 1) == 0) continue;
      const FormPair& pair = table[k];
      if (std::memcmp(&text[c], pair.old_form.data(), W) != 0) continue;
      if (neighbour_tests &&
          (counts_as_letter(text[c - 1]) ||
           (c + static_cast<int>(W) <= last &&
            counts_as_letter(text[c + W])))) {
        continue;
      }
      std::memcpy(&text[c], pair.new_form.data(), W);
      candidates = entries[text[c]];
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
  lower(columns, first, last, case_state, keyword_record);

  if (!author_mode) {
    // Start columns from first-1, so that a form can match with its leading
    // blank there; a match may reach past last into what earlier records
    // left in the buffer.
    const int from = first - 1 < 1 ? 1 : first - 1;
    const int to = last > kColumns ? kColumns : last;
    raise_elements(columns, from, to, last);
    if (last + 1 >= 1 && last + 1 <= kColumns) columns[last + 1] = ' ';
    replace_forms<3>(columns, FORM_THREE, kThreeEntries, true, from, to, last);
    replace_forms<4>(columns, FORM_FOUR, kFourEntries, false, from, to, last);
    replace_forms<5>(columns, FORM_FIVE, kFiveEntries, false, from, to, last);
    replace_forms<6>(columns, FORM_SIX, kSixEntries, true, from, to, last);
  }

  std::memcpy(text.data(), &columns[1], kColumns);
}

}  // namespace exfor
