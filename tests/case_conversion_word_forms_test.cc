// Tests of the word forms: which words get their form, the user's list over
// the tool's table, and that the table holds nothing the rules write anyway.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "case_conversion/small_char.h"
#include "case_conversion/word_forms.h"
#include "record_io/record.h"

namespace exfor {
namespace {

/// The engine on columns `first` to the end, then the forms when given.
std::string converted(std::string_view line, const WordForms* forms,
                      int first = 12) {
  Record record;
  record.load(line);
  std::int32_t state = 0;
  SMALL_CHAR(record, first, record.RECORD_LEN(), state, false);
  if (forms != nullptr) {
    apply_word_forms(*forms, record, first, record.RECORD_LEN());
  }
  return std::string(record.text());
}

struct Row {
  std::string_view before;
  std::string_view with_forms;
  std::string_view without;  // the rules alone
  int first = 12;
};

TEST(WordFormsTest, WordsOfTheTableGetTheirForm) {
  const WordForms forms = WordForms::built_in();
  const Row rows[] = {
      {"           DATA FROM EXFOR AND ENDF/B-VI, A LEGENDRE FIT",
       "           data from EXFOR and ENDF/B-VI, a Legendre fit",
       "           data from exfor and endf/B-vi, a legendre fit"},
      {"           MONTE CARLO, HPGE DETECTOR",
       "           Monte Carlo, HPGe detector",
       "           monte carlo, hpge detector"},
      // A form with "." only before a full stop.
      {"           SEE DR. ALPHA AND DR ALPHA",
       "           see Dr. Alpha and dr alpha",
       "           see dr. Alpha and dr alpha"},
      // Words start with a letter and run over digits; a run that starts
      // with a digit, or stands next to a letter-like code, is no word.
      {"           SF5, 14EXFOR, [EXFOR], EXFORS",
       "           SF5, 14exfor, [exfor], exfors",
       "           sf5, 14exfor, [exfor], exfors"},
      // The rules' own forms stay.
      {"           14 MEV, AU-197, C.M.", "           14 MeV, Au-197, C.M.",
       "           14 MeV, Au-197, C.M."},
      // A word that begins before the range is left as it is.
      {"           XEXFOR EXFOR", "           Xexfor EXFOR",
       "           Xexfor exfor", 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before));
    EXPECT_EQ(row.with_forms, converted(row.before, &forms, row.first));
    EXPECT_EQ(row.without, converted(row.before, nullptr, row.first));
  }
}

TEST(WordFormsTest, TheUsersFormsWin) {
  WordForms forms = WordForms::built_in();
  int bad_line = 0;
  ASSERT_TRUE(forms.add_lines("# my forms\r\n  TaBlE  \n\nGeant4\ndr\nOwn.\n",
                              bad_line));
  EXPECT_EQ(
      "           TaBlE 2, Geant4, dr. Alpha, Own. An own",
      converted("           TABLE 2, GEANT4, DR. ALPHA, OWN. AN OWN", &forms));
  EXPECT_EQ("EXFOR", forms.form_of("EXFOR", false));

  // A line that holds no form adds nothing and names its line.
  for (std::string_view text :
       {"Good\n1BAD\n", "Good\nTWO WORDS\n", "Good\nDOT.S\n", "Good\n.\n"}) {
    SCOPED_TRACE(std::string(text));
    WordForms own = WordForms::built_in();
    const std::size_t size = own.size();
    bad_line = 0;
    EXPECT_FALSE(own.add_lines(text, bad_line));
    EXPECT_EQ(2, bad_line);
    EXPECT_EQ(size, own.size());
  }
}

// Every entry of the table is a form that the rules do not write for the word
// in running text: the generator left those out.
TEST(WordFormsTest, TheTableHoldsOnlyFormsTheRulesDoNotWrite) {
  ASSERT_GT(kWordFormTableSize, 4000u);
  for (std::size_t i = 0; i < kWordFormTableSize; ++i) {
    const std::string_view form = kWordFormTable[i];
    ASSERT_TRUE(WordForms::is_form(form)) << form;
    std::string upper(form);
    for (char& ch : upper) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    }
    const std::string line = "           THE " + upper + " OF";
    const std::string rules = converted(line, nullptr).substr(15, form.size());
    EXPECT_NE(form, rules) << "the rules write " << form;
  }
}

}  // namespace
}  // namespace exfor
