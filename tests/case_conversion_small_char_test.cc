// Tests of the lower-casing engine, against fixed cases and against a plain
// column-by-column reading of its rules on random records.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "case_conversion/mends.h"
#include "case_conversion/small_char.h"
#include "case_conversion/tables.h"
#include "record_io/record.h"

namespace exfor {
namespace {

constexpr int kToEnd = -1000;  // last = the record's length
constexpr bool kFull = false;
constexpr bool kAuthor = true;

struct Case {
  std::string_view before;
  int first;
  int last;
  bool author_mode;
  std::int32_t state_in;
  // Columns from 1 on; the columns after it must be as they were. In full
  // mode it shows the blank that goes into column last+1.
  std::string_view after;
  std::int32_t state_out;
  // A record read earlier into the buffer, whose columns past this record's
  // length are still there.
  std::string_view earlier = {};
};

void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("before '" + std::string(c.before) + "' range " +
                 std::to_string(c.first) + " to " + std::to_string(c.last) +
                 (c.author_mode ? " author mode" : ""));
    Record record;
    record.load(c.earlier);
    Record expected = record;
    record.load(c.before);
    expected.load(c.after);
    const int last = c.last == kToEnd ? record.RECORD_LEN() : c.last;
    std::int32_t state = c.state_in;
    SMALL_CHAR(record, c.first, last, state, c.author_mode);
    EXPECT_EQ(std::string(expected.all_columns()),
              std::string(record.all_columns()));
    EXPECT_EQ(c.state_out, state);
  }
}

TEST(SmallCharTest, LowersAndKeepsTheCapitalsThatStartAText) {
  check_cases({
      {"TITLE      MEASUREMENT OF THE NEUTRON CAPTURE CROSS SECTION OF AU-197",
       12, kToEnd, kFull, 0,
       "TITLE      Measurement of the neutron capture cross section of Au-197 ",
       0},
      // A continuation record has no first capital to keep; the capitals
      // after "al." and "C.M." keep theirs, and "al" after "et" is no
      // aluminium.
      {"           ALPHA ET AL. MEASURED THE C.M. ANGLE", 12, kToEnd, kFull, 0,
       "           alpha et al. Measured the C.M. Angle ", 0},
      {"           MEASURED AT 14. THE DATA", 12, kToEnd, kFull, 0,
       "           measured at 14. the data ", 0},
      {"           MEASURED AT 14 MEV. THE DATA", 12, kToEnd, kFull, 0,
       "           measured at 14 MeV. The data ", 0},
      {"           THE GM COUNTER. IN THE DATA", 12, kToEnd, kFull, 0,
       "           the GM counter. In the data ", 0},
      // A keyword record without capitals hands its kept capital on.
      {"TITLE                    ", 12, 25, kFull, 0,
       "TITLE                     ", 1},
      {"           NEXT LINE", 12, kToEnd, kFull, 1, "           Next line ",
       0},
      {"           LOW EV-RANGE EV.", 12, kToEnd, kFull, 0,
       "           low eV-range eV. ", 1},
      // The AUTHOR keyword keeps no capital; author mode only lowers.
      {"AUTHOR     (J.R.ALPHA,B.BETA)", 13, 28, kAuthor, 0,
       "AUTHOR     (j.R.Alpha,b.Beta)", 0},
      {"AUTHOR     (J.R.ALPHA,B.BETA)", 13, 28, kAuthor, 1,
       "AUTHOR     (J.R.Alpha,b.Beta)", 0},
      {"           (N.B.", 13, kToEnd, kAuthor, 0, "           (n.B.", 1},
      // Only "A" to "Z" are lowered; a letter-like code before "." counts.
      {"           [.X {.Y 1.Z", 12, kToEnd, kAuthor, 0,
       "           [.X {.Y 1.z", 0},
      // An empty range lowers nothing and, in full mode, still blanks the
      // column after it.
      {"TITLE      ABC", 15, 14, kFull, 0, "TITLE      ABC EF", 0,
       "TITLE      ABCDEF"},
      {"TITLE      ABC", 14, 13, kFull, 0, "TITLE      AB ", 0},
  });
}

TEST(SmallCharTest, RaisesElementSymbolsBetweenNonLetters) {
  check_cases({
      {"TITLE      CROSS SECTIONS OF THE REACTIONS FE-56(N,P) AND CO-59(N,2N)",
       12, kToEnd, kFull, 0,
       "TITLE      Cross sections of the reactions Fe-56(n,p) and Co-59(n,2n) ",
       0},
      {"           H-1 B-10 C-12 O-16 F-19 S-32 K-39 V-51 Y-89 I-127 W-184 "
       "U-235",
       12, kToEnd, kFull, 0,
       "           H-1 B-10 C-12 O-16 F-19 S-32 K-39 V-51 Y-89 I-127 W-184 "
       "U-235 ",
       0},
      {"           N P D T A G E X", 12, kToEnd, kFull, 0,
       "           n p d t a g e x ", 0},
      {"           NA-22 AND NAI", 12, kToEnd, kFull, 0,
       "           Na-22 and NaI ", 0},
      {"           AM-241 I AM", 12, kToEnd, kFull, 0,
       "           Am-241 I Am ", 0},
      {"           1.2 EV TO 3 EV", 12, kToEnd, kFull, 0,
       "           1.2 eV to 3 eV ", 0},
      // Milligrams per area stay "mg"; a lone "mg" is magnesium.
      {"           A MG/CM2 TARGET, 1 MG", 12, kToEnd, kFull, 0,
       "           a mg/cm2 target, 1 Mg ", 0},
      // Letter-like codes are letters for the neighbour tests.
      {"           [FE] ~AU 1FE=", 12, kToEnd, kFull, 0,
       "           [fe] ~au 1Fe= ", 0},
      {"           IN ADDITION TO BE  DONE", 12, kToEnd, kFull, 0,
       "           in addition to be  done ", 0},
      // The phrase needs its blank; the verb after "to" is mended.
      {"           TO BE DONE", 12, kToEnd, kFull, 0, "           to be done ",
       0},
  });
}

TEST(SmallCharTest, ReplacesUnitsCrystalsAndFixedWords) {
  check_cases({
      {"           14 MEV NEUTRONS, 2.5 KEV, NAI DETECTOR", 12, kToEnd, kFull,
       0, "           14 MeV neutrons, 2.5 keV, NaI detector ", 0},
      {"TITLE      DEG. MEV. KEV. MHZ. NAI. CSI. BF3. LIF", 12, kToEnd, kFull,
       0, "TITLE      deg. MeV. keV. MHz. Nai. CsI. BF3. LiF ", 0},
      // "Gev" is what a kept first capital leaves of "GEV".
      {"TITLE      GEV BEAM OF 3.65 GEV. GEVA, GEVS", 12, kToEnd, kFull, 0,
       "TITLE      GeV beam of 3.65 GeV. Geva, gevs ", 0},
      {"           3.65 GEV PROTONS, 17.9GEV/C", 12, kToEnd, kFull, 0,
       "           3.65 GeV protons, 17.9GeV/C ", 0},
      {"           AT 90 DEG. IN THE C.M. SYSTEM", 12, kToEnd, kFull, 0,
       "           at 90 deg. In the C.M. System ", 0},
      {"           GRAM-ATOM. GRAM ATOM. MILLIBARN", 12, kToEnd, kFull, 0,
       "           gram-atom. gram atom. millibarn ", 0},
      {"           RESOLUTION, E(14 MEV)", 12, kToEnd, kFull, 0,
       "           resolution, E(14 MeV) ", 0},
      {"           THE E(N) AND E(14 MEV)", 12, kToEnd, kFull, 0,
       "           the e(n) and e(14 MeV) ", 0},
      // The last "dwba" matches with the blank put after the range.
      {"           FWHM. FWHM OF DWBA", 12, kToEnd, kFull, 0,
       "           fwhm. FWHM of DWBA ", 0},
      {"           DWBA, DWBA CALC", 12, kToEnd, kFull, 0,
       "           dwba, DWBA calc ", 0},
      {"           DATA. AND THE N,NP AND (N,NP)", 12, kToEnd, kFull, 0,
       "           data. and the n,np and (n,Np) ", 0},
      {"           ET.AL. ET.AL.,", 12, kToEnd, kFull, 0,
       "           et al. Et.Al., ", 1},
      // A form with a leading blank can match with it in column first-1.
      {"           E(N)", 12, kToEnd, kFull, 0, "           e(n) ", 0},
      {"           E(14", 12, kToEnd, kFull, 0, "           E(14 ", 0},
      // Column 12 is not lowered, but "Atom" is matched from it.
      {"           ATOM", 13, kToEnd, kFull, 0, "           atom ", 0},
  });
}

TEST(SmallCharTest, MatchesReachPastTheRange) {
  check_cases({
      {"           OF FE", 12, 16, kFull, 0, "           of Fe ", 0},
      {"           OF FE", 12, 15, kFull, 0, "           of F ", 0},
      // Text an earlier record left after the range takes part in a match.
      {"           OF L", 12, 15, kFull, 0, "           of L ", 0,
       "               i"},
      {"           OF L", 12, 15, kFull, 0, "           of l ", 0,
       "                "},
      {"           1 MG", 12, 15, kFull, 0, "           1 mg ", 0,
       "               /"},
      // A phrase an earlier record left converted: the blank put after the
      // range joins it, and it is written past that blank.
      {"           SO TO", 12, 16, kFull, 0, "           so to be Y", 0,
       "                xBe Y"},
      {"           SO TO", 12, 16, kFull, 0, "           so to ", 0,
       "                xBeY"},
  });
}

// Records of 76 to 80 characters in full mode: the columns past 80 are
// blanks that match nothing, and nothing is written there.
TEST(SmallCharTest, HandlesRecordsUpToEightyColumns) {
  struct Tail {
    int length;
    std::string_view before;
    std::string_view after;
  };
  const Tail tails[] = {
      // The blank put after the range completes a form.
      {76, "THE GM", "the GM"},
      {77, "TO BE", "to be"},
      {78, "DWBA", "DWBA"},
      {79, "TO BE", "to be"},
      {79, "1 MG", "1 mg"},  // "/" left in column 80
      // Column 81 is no blank: the phrase does not match, the verb is mended.
      {80, "TO BE", "to be"},
      {80, "DWBA", "dwba"},
      {80, "1 MG", "1 Mg"},
      // After tests past last are not made.
      {80, "OF FE", "of Fe"},
      {80, "1 MEV", "1 MeV"},
      {80, "SEE, E(", "see, E("},
  };
  for (const Tail& tail : tails) {
    SCOPED_TRACE(std::to_string(tail.length) + " '" + std::string(tail.before) +
                 "'");
    const std::string blanks(
        static_cast<std::size_t>(tail.length) - tail.before.size(), ' ');
    Record record;
    record.load(std::string(80, '/'));
    Record expected = record;
    record.load(blanks + std::string(tail.before));
    expected.load(blanks + std::string(tail.after) +
                  (tail.length < 80 ? " " : ""));
    std::int32_t state = 0;
    SMALL_CHAR(record, 12, tail.length, state, false);
    EXPECT_EQ(std::string(expected.all_columns()),
              std::string(record.all_columns()));
  }
}

// The rules read plainly: every column through an accessor that treats the
// columns outside the record as blanks that match nothing, every table
// entry tried in order.
class ReferenceEngine {
 public:
  explicit ReferenceEngine(Record& text) : text_(text) {}

  void run(int first, int last, std::int32_t& state, bool author_mode,
           int text_end = Record::kColumns) {
    last_ = last;
    for (int c = first; c <= last; ++c) {
      const int ch = at(c);
      if (ch == '.' && letter(at(c - 1))) state = 1;
      if (c == first && text_.column(1) != ' ' &&
          std::string_view(text_.data(), 6) != "AUTHOR") {
        state = 1;
      }
      if (ch >= 'A' && ch <= 'Z') {
        if (state == 1) {
          state = 0;
        } else {
          put(c, ch + 32);
        }
      }
    }
    if (author_mode) return;

    for (int c = first - 1; c <= last; ++c) {
      for (std::string_view symbol : ELEM_TWO) {
        if (matches(c, symbol) && before(c) && after(c + 2)) {
          put(c, at(c) - 32);
          if (matches(c, "Ev")) {
            put(c, 'e');
            put(c + 1, 'V');
          }
          if (matches(c, "Mg") && at(c + 2) == '/') {
            put(c, 'm');
            put(c + 1, 'g');
          }
        }
      }
      for (std::string_view symbol : ELEM_ONE) {
        if (matches(c, symbol) && before(c) && after(c + 1)) {
          put(c, at(c) - 32);
        }
      }
    }
    if (last + 1 >= 1 && last + 1 <= Record::kColumns && last + 1 <= text_end) {
      put(last + 1, ' ');
    }
    replace(first, FORM_THREE, true);
    replace(first, FORM_FOUR, false);
    replace(first, FORM_FIVE, false);
    replace(first, FORM_SIX, true);
    mend_capitals(text_, first, last, author_mode, text_end);
  }

  bool wrote_outside() const { return wrote_outside_; }

 private:
  static constexpr int kOutside = -1;

  int at(int c) const {
    if (c < 1 || c > Record::kColumns) return kOutside;
    return static_cast<unsigned char>(text_.column(c));
  }
  void put(int c, int ch) {
    if (c < 1 || c > Record::kColumns) {
      wrote_outside_ = true;
      return;
    }
    text_.set_column(c, static_cast<char>(ch));
  }
  static bool letter(int ch) { return ch != kOutside && ch >= 65; }
  bool before(int c) const { return !letter(at(c - 1)); }
  bool after(int c) const { return c > last_ || !letter(at(c)); }
  bool matches(int c, std::string_view form) const {
    for (std::size_t i = 0; i < form.size(); ++i) {
      if (at(c + static_cast<int>(i)) != static_cast<unsigned char>(form[i])) {
        return false;
      }
    }
    return true;
  }
  template <std::size_t N>
  void replace(int first, const std::array<FormPair, N>& table,
               bool neighbour_tests) {
    for (int c = first - 1; c <= last_; ++c) {
      for (const FormPair& pair : table) {
        const int width = static_cast<int>(pair.old_form.size());
        if (!matches(c, pair.old_form)) continue;
        if (neighbour_tests && !(before(c) && after(c + width))) continue;
        for (int i = 0; i < width; ++i) put(c + i, pair.new_form[i]);
      }
    }
  }

  Record& text_;
  int last_ = 0;
  bool wrote_outside_ = false;
};

// Upper-case text made of the pieces the tables react to, with punctuation,
// digits, letter-like codes, lower case and code 0 mixed in.
class RecordMaker {
 public:
  /// A sparse maker draws mostly characters that begin no form and no
  /// symbol, so that whole ranges hold none of a step's first characters.
  explicit RecordMaker(unsigned seed, bool sparse = false)
      : random_(seed), sparse_(sparse) {}

  std::string line(std::size_t length) {
    if (sparse_ && random_() % 4 != 0) return sparse_line(length);
    static const std::vector<std::string> kPieces = {
        "MEV",    "KEV",    "NAI",   "MHZ",   "DEG",   "CSI",   "BF3",
        "LIF",    " E(",    "E(",    "C.M.",  "GRAM",  "ATOM",  " GM ",
        " BY ",   "MILLI",  "DWBA ", "FWHM ", "N,NP ", " AND ", "TO BE ",
        "ET AL.", "ET.AL.", "EV",    "MG/",   "MG",    "FE",    "AU",
        "LI",     "BE",     "NP",    "AM",    "HE",    "RE",    "CS",
        "IN",     "AT",     "Mev",   "mev",   "Csi",   "c.M.",  "to Be ",
        "et.Al.", "n,Np ",  " gm ",  "Ev",    "Mg/",   "lif",   "Lif",
        "Deg",    " e(",    "Fe",    "li",    "bf3",   " ",     " ",
        " ",      ".",      ".",     ",",     "(",     ")",     "-",
        "/",      "=",      "1",     "2",     "3",     "[",     "{",
        "~",      "GEV",    "Gev",   "gev",   "'S ",   "-13",   "111-",
        "N-",     "IN-",    " BE-",  "ET AL "};
    std::string text;
    while (text.size() < length) {
      const unsigned pick = random_() % 100;
      if (pick < 80) {
        text += kPieces[random_() % kPieces.size()];
      } else if (pick < 95) {
        text += static_cast<char>('A' + random_() % 26);
      } else {
        text += static_cast<char>(random_() % 256);
      }
    }
    text.resize(length);
    if (random_() % 4 == 0) text.replace(0, 6, "AUTHOR");
    if (random_() % 3 == 0) text[0] = ' ';
    return text;
  }

  int between(int low, int high) {
    return low +
           static_cast<int>(random_() % static_cast<unsigned>(high - low + 1));
  }

 private:
  // Plain words and codes, with now and then one piece that a step reacts
  // to, at any column.
  std::string sparse_line(std::size_t length) {
    static const std::vector<std::string> kPlain = {
        "X", "Q", "P", "U", "JURY", "PURR", "1", "2",  "(", ")", "-",
        " ", " ", " ", "=", "/",    "QUIP", "Z", "WY", "J", "V"};
    static const std::vector<std::string> kRare = {
        "MEV", " E(",  "C.M.", " BY ", "DWBA ", "TO BE ", "ET AL.", "FE",
        "Mev", "N-13", "'S ",  " BE ", "AL",    "S",      "B",      "A"};
    std::string text;
    while (text.size() < length) {
      text += random_() % 40 == 0 ? kRare[random_() % kRare.size()]
                                  : kPlain[random_() % kPlain.size()];
    }
    text.resize(length);
    if (random_() % 3 == 0) text[0] = ' ';
    return text;
  }

  std::mt19937 random_;
  bool sparse_ = false;
};

// With a text end of 66 the columns after it hold code 0, as the pass
// leaves them before a record identification.
void agree_on_random_records(RecordMaker& maker, int rounds,
                             int text_end = Record::kColumns) {
  for (int round = 0; round < rounds; ++round) {
    Record original;
    original.load(maker.line(80));  // what earlier records left
    const int length =
        maker.between(0, 3) == 0 ? maker.between(74, 80) : maker.between(0, 80);
    original.load(maker.line(static_cast<std::size_t>(length)));
    if (text_end < Record::kColumns) {
      for (int c = text_end + 1; c <= Record::kColumns; ++c) {
        original.set_column(c, '\0');
      }
      if (original.RECORD_LEN() > text_end) original.set_length(text_end);
    }

    int first = 12;
    int last = length;
    switch (maker.between(0, 5)) {
      case 0:
        first = maker.between(-3, 4);
        break;
      case 1:
        first = maker.between(1, 82);
        break;
      case 2:
        last = maker.between(-2, 80);
        break;
      case 3:
        last = maker.between(75, 80);
        break;
      default:
        first = maker.between(11, 13);
        break;
    }
    const bool author_mode = maker.between(0, 4) == 0;
    const std::int32_t state_in = maker.between(0, 1);

    Record fast = original;
    Record plain = original;
    std::int32_t fast_state = state_in;
    std::int32_t plain_state = state_in;
    SMALL_CHAR(fast, first, last, fast_state, author_mode, text_end);
    ReferenceEngine reference(plain);
    reference.run(first, last, plain_state, author_mode, text_end);

    ASSERT_FALSE(reference.wrote_outside());
    ASSERT_EQ(std::string(plain.all_columns()), std::string(fast.all_columns()))
        << "record '" << std::string(original.all_columns()) << "' range "
        << first << " to " << last << (author_mode ? " author" : "")
        << " state " << state_in << " text end " << text_end;
    ASSERT_EQ(plain_state, fast_state);
  }
}

TEST(SmallCharTest, AgreesWithThePlainRulesOnRandomRecords) {
  RecordMaker maker(20260101);
  agree_on_random_records(maker, 200000);
}

// Records whose text ends at column 66, before a record identification.
TEST(SmallCharTest, AgreesWithThePlainRulesBeforeAnIdentification) {
  RecordMaker maker(20270103);
  agree_on_random_records(maker, 100000, 66);
}

// Ranges where most steps find nothing to try, or a single piece to react
// to, at every column.
TEST(SmallCharTest, AgreesWithThePlainRulesOnSparseRecords) {
  RecordMaker maker(20261230, true);
  agree_on_random_records(maker, 100000);
}

}  // namespace
}  // namespace exfor
