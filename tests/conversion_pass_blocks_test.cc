// The keyword blocks of the conversion pass: what each does to its keyword
// record and continuation records, the century before two-digit years, and
// the stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/blocks.h"
#include "testing/pass_cases.h"
#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

TEST(PassBlocksTest, TitleIsLoweredFromColumn12InFullMode) {
  expect_pass_output_after_entry({
      {"element symbols and reactions",
       {"TITLE      CROSS SECTIONS OF REACTIONS FE-56(N,P) AND CO-59(N,2N)"},
       {"TITLE      Cross sections of reactions Fe-56(n,p) and Co-59(n,2n)"}},
      // Continuation records have a blank column 1: no first capital.
      {"continuation record",
       {"TITLE      DATA", "           ALPHA ET AL. MEASURED THE C.M. ANGLE"},
       {"TITLE      Data", "           alpha et al. Measured the C.M. Angle"}},
      {"a full stop at the end of a record keeps the next capital",
       {"TITLE      RESULTS AT 14 MEV.", "           THE DATA"},
       {"TITLE      Results at 14 MeV.", "           The data"}},
  });
}

TEST(PassBlocksTest, AuthorNamesKeepOneCapitalPerPart) {
  expect_pass_output_after_entry({
      {"initials",
       {"AUTHOR     (J.B.ALPHA,A.GAMMA)"},
       {"AUTHOR     (J.B.Alpha,A.Gamma)"}},
      {"blank after a comma",
       {"AUTHOR     (J.ALPHA, A.GAMMA)"},
       {"AUTHOR     (J.Alpha, A.Gamma)"}},
      {"no initials", {"AUTHOR     (ALPHA)"}, {"AUTHOR     (Alpha)"}},
      {"words of a name",
       {"AUTHOR     (A.DE LO BETA)"},
       {"AUTHOR     (A.De Lo Beta)"}},
      {"names without initials",
       {"AUTHOR     (ZHOU HONGYU,SUN SUXU)"},
       {"AUTHOR     (Zhou Hongyu,Sun Suxu)"}},
      // The full stop of "J." keeps no capital in the word after the blank.
      {"an initial followed by a blank",
       {"AUTHOR     (J. ALPHA)", "AUTHOR     (J. DE BETA,K. O'HARA)"},
       {"AUTHOR     (J. Alpha)", "AUTHOR     (J. De Beta,K. O'Hara)"}},
      {"initials of two letters keep one capital",
       {"AUTHOR     (YU.P.GANGRSKY,KH.M.ALPHA,J.-P.DUPONT)"},
       {"AUTHOR     (Yu.P.Gangrsky,Kh.M.Alpha,J.-P.Dupont)"}},
      {"a hyphen or an apostrophe after a letter starts a part",
       {"AUTHOR     (GADIOLI-ERBA,O'CONNOR,NGUYEN-LONG-DEN,A.DI-MARCO)",
        "AUTHOR     (B.ALPHA-,C.D'E)"},
       {"AUTHOR     (Gadioli-Erba,O'Connor,Nguyen-Long-Den,A.Di-Marco)",
        "AUTHOR     (B.Alpha-,C.D'E)"}},
      {"text after the list",
       {"AUTHOR     (J.ALPHA) ET AL"},
       {"AUTHOR     (J.Alpha) et al"}},
      // A continuation record starts its list in column 12 when a capital
      // stands there, and in column 13 otherwise.
      {"list going on in continuation records",
       {"AUTHOR     (J.ALPHA,A.GAMMA,", "           SUN SUXU,WANG QI)"},
       {"AUTHOR     (J.Alpha,A.Gamma,", "           Sun Suxu,Wang Qi)"}},
      {"continuation records with a name in column 12 or 13",
       {"AUTHOR     (J.ALPHA,A.GAMMA,", "           B.DELTA,",
        "            C.EPSILON)"},
       {"AUTHOR     (J.Alpha,A.Gamma,", "           B.Delta,",
        "            C.Epsilon)"}},
      {"a kept capital does not reach from the record before into the names",
       {"TITLE      DATA OF J.", "AUTHOR     (J.B.ALPHA)",
        "TITLE      A TRANSLATION.", "AUTHOR     (ALPHA)",
        "REFERENCE  (J,PR,1,1,56) TRANSLATION.", "AUTHOR     (K.WAGNER)"},
       {"TITLE      Data of j.", "AUTHOR     (J.B.Alpha)",
        "TITLE      A translation.", "AUTHOR     (Alpha)",
        "REFERENCE  (J,PR,1,1,1956) Translation.", "AUTHOR     (K.Wagner)"}},
      {"record too short for a list",
       {"AUTHOR", "AUTHOR     ("},
       {"AUTHOR", "AUTHOR     ("}},
  });
}

TEST(PassBlocksTest, ReferenceYearIsWidenedAndFreeTextLowered) {
  expect_pass_output_after_entry({
      {"two-digit year",
       {"REFERENCE  (J,PR,104,1,56)"},
       {"REFERENCE  (J,PR,104,1,1956)"}},
      {"years taken as widened",
       {"REFERENCE  (J,PR,104,1,1956)", "REFERENCE  (J,PR,104,1,2001)",
        "REFERENCE  (J,PR,104,1,19)", "REFERENCE  (J,PR,104,1,20)"},
       {"REFERENCE  (J,PR,104,1,1956)", "REFERENCE  (J,PR,104,1,2001)",
        "REFERENCE  (J,PR,104,1,19)", "REFERENCE  (J,PR,104,1,20)"}},
      {"yymm",
       {"REFERENCE  (J,PR,186,1038,6910)"},
       {"REFERENCE  (J,PR,186,1038,196910)"}},
      {"nested brackets and free text",
       {"REFERENCE  (J,ANE,15,(7),363,8807) SEE ALSO"},
       {"REFERENCE  (J,ANE,15,(7),363,198807) See also"}},
      {"no comma after column 13: year column 14",
       {"REFERENCE  (,56)"},
       {"REFERENCE  (,1956)"}},
      {"code still open: no lowering, year widened",
       {"REFERENCE  (J,PR,104,56 TEXT"},
       {"REFERENCE  (J,PR,104,1956 TEXT"}},
      {"continuation records",
       {"REFERENCE  (J,PR,104,1,56)", "           (R,XYZ-123,8503)",
        "           AND 57"},
       {"REFERENCE  (J,PR,104,1,1956)", "           (R,XYZ-123,198503)",
        "           and 57"}},
      {"EXP-YEAR widens its first year",
       {"EXP-YEAR   (56)", "EXP-YEAR   (56,57)"},
       {"EXP-YEAR   (1956)", "EXP-YEAR   (1956,57)"}},
      // The last field of "(57)" counted from column 14 would be "7)".
      {"EXP-YEAR continuation record takes its year from column 13 too",
       {"EXP-YEAR   (56)", "           (57,58)", "           (59)"},
       {"EXP-YEAR   (1956)", "           (1957,58)", "           (1959)"}},
  });
}

TEST(PassBlocksTest, HistoryDatesAreWidened) {
  expect_pass_output_after_entry({
      {"date and free text",
       {"HISTORY    (770915C)", "HISTORY    (770915C) COMPILED"},
       {"HISTORY    (19770915C)", "HISTORY    (19770915C) Compiled"}},
      {"dates taken as widened",
       {"HISTORY    (19770915C)", "HISTORY    (20010101C)"},
       {"HISTORY    (19770915C)", "HISTORY    (20010101C)"}},
      {"continuation records",
       {"HISTORY    (770915C)", "           (780101A) CORRECTED",
        "           TEXT MORE"},
       {"HISTORY    (19770915C)", "           (19780101A) corrected",
        "           text more"}},
      {"the first ) closes the date code",
       {"HISTORY    (770915C) (NOTE) TEXT"},
       {"HISTORY    (19770915C) (Note) text"}},
      // Without a ")" the code runs on past the record: nothing is free text.
      {"( without )",
       {"HISTORY    (770915C COMPILED"},
       {"HISTORY    (19770915C COMPILED"}},
  });
}

// A compiler's initials after the date code keep their capitals, in the
// keyword record, its continuation records and before an identification;
// common words and free text do not.
TEST(PassBlocksTest, HistoryInitialsKeepTheirCapitals) {
  const std::string identified =
      "           (850710A) HW" + std::string(43, ' ') + "10001001000020";
  expect_pass_output_after_entry({
      {"initials",
       {"HISTORY    (850312C) KO.", "           (850710A) DG.-SUBENTRY ADDED",
        "           (850711A) LQC:", identified},
       {"HISTORY    (19850312C) KO.",
        "           (19850710A) DG.-Subentry added",
        "           (19850711A) LQC:",
        "           (19850710A) HW" + std::string(41, ' ') + "10001001000020"}},
      {"no initials",
       {"HISTORY    (850312C) THE DATA", "           (850710A) ON-LINE",
        "           (850710A) KO DATA", "           (850710A) ABCDE."},
       {"HISTORY    (19850312C) The data", "           (19850710A) on-line",
        "           (19850710A) ko data", "           (19850710A) abcde."}},
      {"not in other keywords",
       {"COMMENT    (850312C) KO."},
       {"COMMENT    (850312C) Ko."}},
  });
}

TEST(PassBlocksTest, WordFormsOnlyWhenAskedAndOnlyInFreeText) {
  const std::vector<std::string_view> input = {
      "ENTRY", "TITLE      THE EXFOR LIBRARY AND A LEGENDRE FIT",
      "AUTHOR     (A.EXFOR,B.LEGENDRE) ET AL", "STATUS     (EXFOR) EXFOR TABLE",
      "HISTORY    (850312C) BNL. EXFOR"};
  const WordForms forms = WordForms::built_in();
  const PassRun with =
      run_pass(input_lines(input), {}, kPassAccNum, kPassDate, &forms);
  EXPECT_EQ(output_lines({kNewEntry,
                          "TITLE      The EXFOR library and a Legendre fit",
                          "AUTHOR     (A.Exfor,B.Legendre) et al",
                          "STATUS     (EXFOR) EXFOR Table",
                          "HISTORY    (19850312C) BNL. EXFOR", kEndentry}),
            with.output);
  const PassRun without = run_pass(input_lines(input));
  EXPECT_EQ(output_lines({kNewEntry,
                          "TITLE      The exfor library and a legendre fit",
                          "AUTHOR     (A.Exfor,B.Legendre) et al",
                          "STATUS     (EXFOR) Exfor table",
                          "HISTORY    (19850312C) BNL. Exfor", kEndentry}),
            without.output);
}

TEST(PassBlocksTest, DecayDataCodeMayRunOverSeveralRecords) {
  expect_pass_output_after_entry({
      {"closed code",
       {"DECAY-DATA (27-CO-60,5.27YR,DG,1173.,0.999) GAMMA LINE"},
       {"DECAY-DATA (27-CO-60,5.27YR,DG,1173.,0.999) Gamma line"}},
      {"DECAY-MON is DECAY-DATA",
       {"DECAY-MON  (27-CO-60,5.27YR) TEXT"},
       {"DECAY-MON  (27-CO-60,5.27YR) Text"}},
      // A record that finishes the open code is lowered from its ")" only,
      // not also from column 11.
      {"open code finished by a continuation record",
       {"DECAY-DATA (27-CO-60,",
        "           5.27YR,DG,1173.,0.999) GAMMA LINE"},
       {"DECAY-DATA (27-CO-60,",
        "           5.27YR,DG,1173.,0.999) gamma line"}},
      {"a continuation record without ) keeps the code open",
       {"DECAY-DATA (27-CO-60,", "           5.27YR,DG,",
        "           1173.) GAMMA", "           NEXT LINE"},
       {"DECAY-DATA (27-CO-60,", "           5.27YR,DG,",
        "           1173.) gamma", "           next line"}},
      {"records beginning with ( leave the code open",
       {"DECAY-DATA (27-CO-60,", "           (5.27YR) TEXT",
        "           ) TEXT"},
       {"DECAY-DATA (27-CO-60,", "           (5.27YR) TEXT",
        "           ) text"}},
      {"flag in inner parentheses",
       {"DECAY-DATA ((1.)27-CO-60,5.27YR,DG,1173.,0.999) GAMMA"},
       {"DECAY-DATA ((1.)27-CO-60,5.27YR,DG,1173.,0.999) Gamma"}},
      {"flag before a short code: its ) is missed",
       {"DECAY-DATA ((1.)1-H-3,12.3Y) TEXT", "           MORE) TEXT"},
       {"DECAY-DATA ((1.)1-H-3,12.3Y) TEXT", "           MORE) text"}},
      {"no code",
       {"DECAY-DATA GAMMA LINE USED"},
       {"DECAY-DATA Gamma line used"}},
  });
}

TEST(PassBlocksTest, OtherKeywordsKeepTheirCodeAndLowerTheirText) {
  expect_pass_output_after_entry({
      {"code only and code with text",
       {"INSTITUTE  (9ZZZXYZ)", "INSTITUTE  (9ZZZXYZ) SOME TEXT"},
       {"INSTITUTE  (9ZZZXYZ)", "INSTITUTE  (9ZZZXYZ) Some text"}},
      {"nested code",
       {"REACTION   (92-U-235(N,F),,SIG)"},
       {"REACTION   (92-U-235(N,F),,SIG)"}},
      {"no code",
       {"COMMENT    THE DATA WERE MEASURED"},
       {"COMMENT    The data were measured"}},
      // Each record is judged by itself: the end of an open code is free text.
      {"continuation record finishing an open code",
       {"REACTION   (92-U-235(N,F),", "           ,SIG)"},
       {"REACTION   (92-U-235(N,F),", "           ,sig)"}},
  });
}

// A short record is judged on the buffer, so column 12 may hold a "(" that
// an earlier record left; the scans stay within the buffer and nothing of
// the leftovers reaches the output.
TEST(PassBlocksTest, ShortRecordsWithALeftoverCode) {
  expect_pass_output_after_entry({
      {"generic: unclosed code left behind",
       {"INSTITUTE  (1USAXYZ", "XY"},
       {"INSTITUTE  (1USAXYZ", "XY"}},
      {"reference: year column outside the record",
       {"REFERENCE  (J,PR,1,1,56", "AB"},
       {"REFERENCE  (J,PR,1,1,1956", "AB"}},
      {"HISTORY: no ) within the record",
       {"HISTORY    (770915C)", "HI"},
       {"HISTORY    (19770915C)", "HI"}},
      {"AUTHOR: nothing to lower",
       {"AUTHOR     (J.ALPHA)", "AU"},
       {"AUTHOR     (J.Alpha)", "AU"}},
      {"DECAY-DATA: scan outside the record",
       {"DECAY-DATA ((1.)27-CO-60,", "DE"},
       {"DECAY-DATA ((1.)27-CO-60,", "DE"}},
  });
}

// The century is only inserted inside the record, and a record never grows
// past 80 columns: blanks pushed out are dropped, anything else stops it.
TEST(PassBlocksTest, CenturyInsertionStaysWithinTheRecordAnd80Columns) {
  const std::string code = "REFERENCE  (J,PR,1,1,56)";
  const std::string widened = "REFERENCE  (J,PR,1,1,1956)";
  const std::string blanks79 = code + std::string(55, ' ');
  const std::string blanks80 = code + std::string(56, ' ');
  const std::string record_id = code + std::string(42, ' ') + "12345001    12";
  const std::string digit79 = code + std::string(54, ' ') + "9";
  const std::string digit_blank80 = code + std::string(54, ' ') + "9 ";
  // Before an identification the year is widened inside column 66.
  const std::string widened_id =
      widened + std::string(40, ' ') + "12345001    12";
  const std::string widened_digit79 = widened + std::string(52, ' ') + "9";
  const std::string widened_digit_blank80 =
      widened + std::string(52, ' ') + "9 ";
  const std::string year_at_79 = "REFERENCE  (J" + std::string(64, '1') + ",56";
  const std::string year_at_80 = "REFERENCE  (J" + std::string(65, '1') + ",5";
  const std::string history80 = "HISTORY    (770915C)" + std::string(60, ' ');
  const std::string widened80 = widened + std::string(54, ' ');
  const std::string history_widened80 =
      "HISTORY    (19770915C)" + std::string(58, ' ');
  expect_pass_output_after_entry({
      {"79 columns ending in a blank", {blanks79}, {widened80}},
      {"80 columns ending in two blanks", {blanks80}, {widened80}},
      {"80 columns with record identification", {record_id}, {widened_id}},
      {"79 columns ending in a digit", {digit79}, {widened_digit79}},
      {"80 columns, a digit in column 79",
       {digit_blank80},
       {widened_digit_blank80}},
      {"year in columns 79 and 80", {year_at_79}, {year_at_79}},
      {"year in column 80", {year_at_80}, {year_at_80}},
      {"HISTORY of 80 columns", {history80}, {history_widened80}},
      // The year column after a comma in the last column lies behind the
      // record; the year on the next record is not in a code of its own.
      {"code ending in a comma",
       {"REFERENCE  (J,PR,104,", "           1,56)"},
       {"REFERENCE  (J,PR,104,", "           1,56)"}},
  });
}

// The text of every record ends at column 66: when the widened text would
// pass it, the words after the last blank behind the code that lies at or
// before column 67 go to a continuation record of their own.
TEST(PassBlocksTest, WidenedTextPastColumn66GoesToAContinuationRecord) {
  expect_pass_output_after_entry({
      {"REFERENCE of 66 columns with free text after the code",
       {"REFERENCE  (J,PR,104,1,56) SEE ALSO THE DATA OF THE EARLIER REPORT"},
       {"REFERENCE  (J,PR,104,1,1956) See also the data of the earlier",
        "           report"}},
      {"HISTORY date with text after it",
       {"HISTORY    (770915C) COMPILED FROM THE AUTHORS TABLES BY THE CENTR"},
       {"HISTORY    (19770915C) Compiled from the authors tables by the",
        "           centr"}},
      {"EXP-YEAR",
       {"EXP-YEAR   (56,57) THE SAMPLE WAS MEASURED IN TWO RUNS OF SIX DAYS"},
       {"EXP-YEAR   (1956,57) The sample was measured in two runs of six",
        "           days"}},
      // Blanks between the kept text and the moved words are cut at both
      // ends; a blank in column 67 of the widened text splits there.
      {"several blanks at the split; a blank in column 67",
       {"REFERENCE  (J,PR,104,1,56) SEE ALSO THE DATA OF THE         REPORT",
        "REFERENCE  (J,PR,104,1,56) SEE ALSO THE DATA OF THE EARLIER ABCD X"},
       {"REFERENCE  (J,PR,104,1,1956) See also the data of the",
        "           report",
        "REFERENCE  (J,PR,104,1,1956) See also the data of the earlier abcd",
        "           x"}},
      {"a code reaching column 66 keeps its year",
       {"REFERENCE  (R,XYZ-12345-AB-CDEFG,1234,5678,9012,3456,7890,1234,56)"},
       {"REFERENCE  (R,XYZ-12345-AB-CDEFG,1234,5678,9012,3456,7890,1234,56)"}},
      {"a word joined to the code keeps the year",
       {"REFERENCE  (J,PR,104,1,56),SEE-ALSO-THE-DATA-OF-THE-EARLIER-REPORT"},
       {"REFERENCE  (J,PR,104,1,56),See-also-the-data-of-the-earlier-report"}},
      {"only blanks pushed past column 66",
       {"REFERENCE  (J,PR,104,1,56) SEE ALSO THE DATA OF THE EARLIER REPT  "},
       {"REFERENCE  (J,PR,104,1,1956) See also the data of the earlier "
        "rept  "}},
      // The moved words are written as converted, not taken as a record of
      // the block again.
      {"moved words holding a year of their own",
       {"REFERENCE  (J,PR,104,1,56) SEE ALSO ALPHA AND BETA (J,PR,105,2,57)",
        "           (J,PR,106,3,58)"},
       {"REFERENCE  (J,PR,104,1,1956) See also alpha and beta",
        "           (j,Pr,105,2,57)", "           (J,PR,106,3,1958)"}},
  });
}

struct StampCase {
  std::string_view name;
  std::vector<std::string_view> input;
  std::vector<std::string_view> output;
};

TEST(PassBlocksTest, StampGoesIntoTheHistoryOfTheFirstSubentry) {
  const std::vector<StampCase> cases = {
      {"after a HISTORY block, before the next keyword",
       {"SUBENT", "BIB", "HISTORY    (770915C)", "           (780101A)",
        "           (790101A)", "STATUS     (SCSRS)", "ENDBIB"},
       {"HISTORY    (19770915C)", "           (19780101A)",
        "           (19790101A)", kStamp, "STATUS     (SCSRS)", "ENDBIB"}},
      {"a new HISTORY record right before ENDBIB",
       {"SUBENT", "BIB", "STATUS     (SCSRS)", "ENDBIB"},
       {"STATUS     (SCSRS)", kNewHistory, "ENDBIB"}},
      {"one stamp for each HISTORY block",
       {"SUBENT", "BIB", "HISTORY    (770915C)", "STATUS     (SCSRS)",
        "HISTORY    (780101A)", "ENDBIB"},
       {"HISTORY    (19770915C)", kStamp, "STATUS     (SCSRS)",
        "HISTORY    (19780101A)", kStamp, "ENDBIB"}},
      {"HISTORY only in a later subentry",
       {"SUBENT", "BIB", "ENDBIB", "SUBENT", "BIB", "HISTORY    (770915C)",
        "ENDBIB"},
       {kNewHistory, "ENDBIB", "SUBENT    C   12345002   20260703", "BIB",
        "HISTORY    (19770915C)", "ENDBIB"}},
      {"HISTORY before the first SUBENT: no stamp at all",
       {"HISTORY    (770915C)", "SUBENT", "BIB", "ENDBIB"},
       {"HISTORY    (19770915C)", "SUBENT    C   12345001   20260703", "BIB",
        "ENDBIB"}},
      {"no ENDBIB and no HISTORY: no stamp",
       {"SUBENT", "BIB", "STATUS     (SCSRS)"},
       {"STATUS     (SCSRS)"}},
      {"HISTORY cut off by the end of the input: no stamp",
       {"SUBENT", "BIB", "HISTORY    (770915C)", "           (780101A)"},
       {"HISTORY    (19770915C)", "           (19780101A)"}},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string_view> output{kNewEntry};
    // The cases that start with SUBENT begin their output with the new
    // SUBENT record and the BIB record.
    if (c.input.front() == "SUBENT") {
      output.insert(output.end(), {"SUBENT    C   12345001   20260703", "BIB"});
    }
    output.insert(output.end(), c.output.begin(), c.output.end());
    output.push_back("ENDENTRY");
    const PassRun run = run_pass(input_lines(c.input));
    ASSERT_FALSE(run.failure) << run.failure->what();
    EXPECT_EQ(output_lines(output), run.output);
  }
}

// The scan for a column reads 16 columns at a time, the last load starting
// before column 65 when it would pass column 80: a scan must find its
// character at every column of its range only, whatever stands around it.
TEST(PassBlocksTest, ColumnScanAgreesWithTheColumnByColumnScan) {
  std::mt19937 random(66);
  const std::string_view alphabet = "),. A";
  for (int round = 0; round < 2000; ++round) {
    std::string columns(80, ' ');
    for (char& ch : columns) ch = alphabet[random() % alphabet.size()];
    Record record;
    record.load(columns);
    for (const char ch : {')', ','}) {
      for (int from = -1; from <= 82; ++from) {
        for (int to = from - 2; to <= 82; ++to) {
          int expected = 0;
          for (int c = std::max(from, 1); c <= std::min(to, 80); ++c) {
            if (columns[static_cast<std::size_t>(c - 1)] == ch) {
              expected = c;
              break;
            }
          }
          ASSERT_EQ(expected, first_column_of(record, ch, from, to))
              << columns << " " << ch << " " << from << " " << to;
        }
      }
    }
  }
}

}  // namespace
}  // namespace exfor::testkit
