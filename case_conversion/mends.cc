// Mends of wrong capitals: each one fires only in its own narrow context.
#include "case_conversion/mends.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "case_conversion/characters.h"
#include "record_io/bits.h"

namespace exfor {
namespace {

constexpr int kColumns = Record::kColumns;

/// The record's text as the mends see it: columns 1 to `end`, code 0 (a
/// non-letter that equals nothing) before column 1 and after `end`.
class View {
 public:
  View(Record& record, int end) : chars_(record.data()), end_(end) {}

  unsigned char at(int c) const {
    return c >= 1 && c <= end_ ? static_cast<unsigned char>(chars_[c - 1]) : 0;
  }
  void put(int c, char ch) { chars_[c - 1] = ch; }

 private:
  char* chars_;
  int end_;
};

unsigned char lowered(unsigned char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch + 32) : ch;
}

// In text compiled in mixed case these words stand before nearly every
// "be" and hardly ever before beryllium.
constexpr std::array<std::string_view, 15> kBeforeVerb = {
    "to",     "can",  "cannot", "could", "may",  "might", "must", "shall",
    "should", "will", "would",  "not",   "also", "then",  "only"};

/// True when the word before column `c` (blanks only between) is one that
/// stands before the verb "be".
bool verb_leads(const View& view, int c) {
  int end = c - 1;
  if (view.at(end) != ' ') return false;
  while (view.at(end) == ' ') --end;
  int start = end;
  while (is_letter(view.at(start - 1))) --start;
  if (!is_letter(view.at(end)) || letter_like(view.at(start - 1)) ||
      end - start + 1 > 6) {
    return false;
  }
  char word[6];
  for (int i = start; i <= end; ++i) {
    word[i - start] = static_cast<char>(lowered(view.at(i)));
  }
  const std::string_view spelled(word,
                                 static_cast<std::size_t>(end - start + 1));
  return std::find(kBeforeVerb.begin(), kBeforeVerb.end(), spelled) !=
         kBeforeVerb.end();
}

// Nuclide symbols that the element table leaves out, in their own case.
constexpr std::array<std::string_view, 15> kMassSymbols = {
    "N",  "P",  "As", "In", "Cm", "Bk", "Es", "Fm",
    "Md", "At", "Fr", "Ra", "Rf", "Db", "Sg"};

/// kMassSymbols by the lower-case letters that spell them: entry k + 1 of
/// the table is symbol k, 0 none.
struct MassLookup {
  std::array<std::uint8_t, 26> one{};                  // [letter - 'a']
  std::array<std::array<std::uint8_t, 26>, 26> two{};  // [first][second]
  bool distinct = true;
};

constexpr MassLookup make_mass_lookup() {
  MassLookup lookup;
  for (std::size_t k = 0; k < kMassSymbols.size(); ++k) {
    const std::string_view symbol = kMassSymbols[k];
    auto index = [](char ch) {
      return static_cast<std::size_t>((ch >= 'A' && ch <= 'Z' ? ch + 32 : ch) -
                                      'a');
    };
    std::uint8_t& entry = symbol.size() == 1
                              ? lookup.one[index(symbol[0])]
                              : lookup.two[index(symbol[0])][index(symbol[1])];
    if (entry != 0) lookup.distinct = false;
    entry = static_cast<std::uint8_t>(k + 1);
  }
  return lookup;
}

constexpr MassLookup kMass = make_mass_lookup();
static_assert(kMass.distinct, "no two symbols are spelled alike");

/// The symbol of kMassSymbols spelled, in any case, by the `width` columns
/// from `c`; empty when there is none.
std::string_view mass_symbol(const View& view, int c, int width) {
  const unsigned first = lowered(view.at(c)) - unsigned{'a'};
  if (first >= 26) return {};
  unsigned entry = kMass.one[first];
  if (width == 2) {
    const unsigned second = lowered(view.at(c + 1)) - unsigned{'a'};
    if (second >= 26) return {};
    entry = kMass.two[first][second];
  }
  return entry != 0 ? kMassSymbols[entry - 1] : std::string_view{};
}

/// True when the symbol in columns `c` to `end` stands at a mass number of
/// two digits or more: "N-13", "111-In". One digit is left alone: "cm-2" is
/// a unit, "(n-6Li)" a cluster.
bool at_mass_number(const View& view, int c, int end) {
  return (view.at(end + 1) == '-' && is_digit(view.at(end + 2)) &&
          is_digit(view.at(end + 3))) ||
         (view.at(c - 1) == '-' && is_digit(view.at(c - 2)) &&
          is_digit(view.at(c - 3)));
}

void mend_symbol(View& view, int c) {
  for (int width = 1; width <= 2; ++width) {
    const int end = c + width - 1;
    // The symbol first: a look-up, and most words next to a dash spell
    // none.
    const std::string_view symbol = mass_symbol(view, c, width);
    if (symbol.empty() || letter_like(view.at(end + 1)) ||
        !at_mass_number(view, c, end)) {
      continue;
    }
    for (int i = 0; i < width; ++i) {
      view.put(c + i, symbol[static_cast<std::size_t>(i)]);
    }
    return;
  }
}

// The common words that a compiler's initials could spell.
constexpr std::array<std::string_view, 21> kNotInitials = {
    "ON", "AT", "IS", "SO", "NO", "TO",  "IN",  "OF",  "BY",  "AN", "AS",
    "OR", "IF", "IT", "BE", "RE", "SEE", "THE", "FOR", "AND", "ALL"};

}  // namespace

namespace {

/// The mends that can begin at column `c`, the first letter of a word.
void mend_at(View& view, int c) {
  const unsigned char ch = view.at(c);
  if (ch == 'B' && view.at(c + 1) == 'e' && !letter_like(view.at(c + 2)) &&
      !(view.at(c + 2) == '-' && is_digit(view.at(c + 3))) &&
      verb_leads(view, c)) {
    view.put(c, 'b');
  } else if (ch == 'A' && view.at(c + 1) == 'l' &&
             !letter_like(view.at(c + 2)) && view.at(c - 1) == ' ' &&
             view.at(c - 2) == 't' && view.at(c - 3) == 'e' &&
             !letter_like(view.at(c - 4))) {
    view.put(c, 'a');
  } else if (ch == 'S' && view.at(c - 1) == '\'' &&
             !letter_like(view.at(c + 1))) {
    view.put(c, 's');
  } else {
    mend_symbol(view, c);
  }
}

}  // namespace

void mend_capitals(Record& text, int first, int last, bool author_mode,
                   int text_end) {
  if (author_mode) return;
  const int end = std::min({last, text_end, kColumns});
  View view(text, end);
  for (int c = std::max(first, 1); c <= end; ++c) {
    if (letter_like(view.at(c - 1))) continue;  // only a word's first letter
    if (!is_letter(view.at(c))) continue;
    mend_at(view, c);
  }
}

void mend_capitals_at(Record& text, int first, int last, int text_end,
                      const std::uint64_t (&starts)[2]) {
  const int end = std::min({last, text_end, kColumns});
  View view(text, end);
  for (int w = 0; w < 2; ++w) {
    for (std::uint64_t bits = starts[w]; bits != 0; bits &= bits - 1) {
      const int bit = lowest_bit(bits);
      const int c = 64 * w + bit;
      if (c < std::max(first, 1) || c > end) continue;
      mend_at(view, c);
    }
  }
}

HistoryInitials::HistoryInitials(const Record& record, int close) {
  const int length = record.RECORD_LEN();
  if (close < 1 || close + 3 > length || record.column(close + 1) != ' ') {
    return;
  }
  const int start = close + 2;
  int end = start;
  while (end + 1 <= length && is_capital(record.column(end + 1))) ++end;
  const int width = is_capital(record.column(start)) ? end - start + 1 : 0;
  if (width < 2 || width > 4) return;
  const int after = end + 1;
  bool text_ends = true;
  for (int c = after; c <= length && text_ends; ++c) {
    text_ends = record.column(c) == ' ';
  }
  const char next = after <= length ? record.column(after) : ' ';
  if (!text_ends && next != '.' && next != '-' && next != ':') return;
  const std::string_view spelled = record.all_columns().substr(
      static_cast<std::size_t>(start - 1), static_cast<std::size_t>(width));
  if (std::find(kNotInitials.begin(), kNotInitials.end(), spelled) !=
      kNotInitials.end()) {
    return;
  }
  start_ = start;
  width_ = width;
}

void HistoryInitials::keep(Record& record) const {
  for (int c = start_; c < start_ + width_; ++c) {
    const char ch = record.column(c);
    if (ch >= 'a' && ch <= 'z')
      record.set_column(c, static_cast<char>(ch - 32));
  }
}

}  // namespace exfor
