// Element symbols, units and fixed words that the lower-casing engine gives
// their own capitalisation back, tried in index order.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace exfor {

/// An old form searched for and the new form of the same width written in
/// its place.
struct FormPair {
  std::string_view old_form;
  std::string_view new_form;
};

/// Two-letter element symbols, lower case; a match gets its first letter
/// raised. "ev" is the electron-volt, turned into "eV" after the raise.
inline constexpr std::array<std::string_view, 78> ELEM_TWO = {
    "he", "li", "be", "ne", "na", "mg", "al", "si", "cl", "ca", "sc", "ti",
    "cr", "mn", "fe", "co", "ni", "cu", "zn", "ga", "ge", "se", "br", "ar",
    "kr", "rb", "sr", "zr", "nb", "mo", "tc", "ru", "rh", "pd", "ag", "cd",
    "sn", "sb", "te", "xe", "cs", "ba", "hf", "ta", "re", "os", "ir", "pt",
    "au", "hg", "tl", "pb", "bi", "po", "rn", "la", "ce", "pr", "nd", "pm",
    "sm", "eu", "gd", "tb", "dy", "ho", "er", "tm", "yb", "lu", "ac", "th",
    "pa", "np", "am", "cf", "ev", "pu"};

/// One-letter element symbols: all but "n" and "p", which stay neutron and
/// proton.
inline constexpr std::array<std::string_view, 12> ELEM_ONE = {
    "h", "b", "c", "o", "f", "s", "k", "v", "y", "i", "w", "u"};

/// Units, crystals and the energy symbol; matched between non-letters.
inline constexpr std::array<FormPair, 17> FORM_THREE = {{
    {"mev", "MeV"},
    {"kev", "keV"},
    {"nai", "NaI"},
    {"Mev", "MeV"},
    {"Kev", "keV"},
    {"mhz", "MHz"},
    {"Mhz", "MHz"},
    {"Deg", "deg"},
    {"csi", "CsI"},
    {"Csi", "CsI"},
    {"bf3", "BF3"},
    {"Bf3", "BF3"},
    {"lif", "LiF"},
    {"Lif", "LiF"},
    {" e(", " E("},
    {"gev", "GeV"},
    {"Gev", "GeV"},
}};

/// Matched anywhere, also inside longer words.
inline constexpr std::array<FormPair, 8> FORM_FOUR = {{
    {"C.m.", "C.M."},
    {"c.m.", "C.M."},
    {"c.M.", "C.M."},
    {"Gram", "gram"},
    {"Atom", "atom"},
    {" Gm ", " GM "},
    {" gm ", " GM "},
    {" By ", " by "},
}};

/// Matched anywhere, also inside longer words.
inline constexpr std::array<FormPair, 8> FORM_FIVE = {{
    {"Milli", "milli"},
    {"dwba ", "DWBA "},
    {"Dwba ", "DWBA "},
    {"fwhm ", "FWHM "},
    {"Fwhm ", "FWHM "},
    {"N,Np ", "n,np "},
    {"n,Np ", "n,np "},
    {" And ", " and "},
}};

/// Phrases that take back symbols raised by the element step, matched
/// between non-letters.
inline constexpr std::array<FormPair, 4> FORM_SIX = {{
    {"To Be ", "to be "},
    {"to Be ", "to be "},
    {"Et al.", "et al."},
    {"et.Al.", "et al."},
}};

namespace table_checks {

template <std::size_t N>
constexpr bool all_of_width(const std::array<std::string_view, N>& table,
                            std::size_t width) {
  for (std::string_view entry : table) {
    if (entry.size() != width) return false;
  }
  return true;
}

// Both forms of every pair are of the table's width, and a blank at either
// end of one form is there in the other: the blank that the element step
// leaves after the range then survives every replacement.
template <std::size_t N>
constexpr bool all_of_width(const std::array<FormPair, N>& table,
                            std::size_t width) {
  for (const FormPair& pair : table) {
    if (pair.old_form.size() != width || pair.new_form.size() != width) {
      return false;
    }
    if ((pair.old_form.front() == ' ') != (pair.new_form.front() == ' ') ||
        (pair.old_form.back() == ' ') != (pair.new_form.back() == ' ')) {
      return false;
    }
  }
  return true;
}

// The engine finds an element symbol with one look-up per column; that
// holds because the symbols are distinct lower-case letters, so a raised
// letter is never matched again.
template <std::size_t N>
constexpr bool distinct_lower_case(
    const std::array<std::string_view, N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    for (char ch : table[i]) {
      if (ch < 'a' || ch > 'z') return false;
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (table[i] == table[j]) return false;
    }
  }
  return true;
}

static_assert(ELEM_TWO.size() == 78 && all_of_width(ELEM_TWO, 2) &&
                  distinct_lower_case(ELEM_TWO),
              "ELEM_TWO holds 78 distinct lower-case symbols of two letters");
static_assert(ELEM_ONE.size() == 12 && all_of_width(ELEM_ONE, 1) &&
                  distinct_lower_case(ELEM_ONE),
              "ELEM_ONE holds 12 distinct lower-case symbols of one letter");
static_assert(FORM_THREE.size() == 17 && all_of_width(FORM_THREE, 3),
              "FORM_THREE holds 17 pairs of three characters");
static_assert(FORM_FOUR.size() == 8 && all_of_width(FORM_FOUR, 4),
              "FORM_FOUR holds 8 pairs of four characters");
static_assert(FORM_FIVE.size() == 8 && all_of_width(FORM_FIVE, 5),
              "FORM_FIVE holds 8 pairs of five characters");
static_assert(FORM_SIX.size() == 4 && all_of_width(FORM_SIX, 6),
              "FORM_SIX holds 4 pairs of six characters");

}  // namespace table_checks

}  // namespace exfor
