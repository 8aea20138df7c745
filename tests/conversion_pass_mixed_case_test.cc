// Records already in mixed case: kept as read in every kind of block, with
// their years and dates still widened, between records in capitals that are
// converted as ever; a file in the new conventions converted again.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/mixed_case.h"
#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

struct MixedCase {
  std::string_view name;
  std::vector<std::string_view> input;
  std::vector<std::string_view> output;
};

// Whole passes over the records after an ENTRY record, where they are
// converted but get no stamp.
const MixedCase kCases[] = {
    // The kept record leaves the case state alone: "14 MeV." would have
    // kept the capital of "THE".
    {"TITLE",
     {"TITLE      NEUTRON CAPTURE IN",
      "           NaI and SiO2 targets at 14 MeV.",
      "           THE DATA OF AU-197"},
     {"TITLE      Neutron capture in",
      "           NaI and SiO2 targets at 14 MeV.",
      "           the data of Au-197"}},
    {"AUTHOR with continuation records",
     {"AUTHOR     (J.B.ALPHA,A.GAMMA,", "           B.McDonald,C.van Rossum,",
      "           D.DELTA)"},
     {"AUTHOR     (J.B.Alpha,A.Gamma,", "           B.McDonald,C.van Rossum,",
      "           D.Delta)"}},
    {"a mixed-case AUTHOR record between capital ones",
     {"AUTHOR     (Yu.P.Gangrsky,J.ALPHA)", "           (K.BETA) ET AL"},
     {"AUTHOR     (Yu.P.Gangrsky,J.ALPHA)", "           (K.Beta) et al"}},
    {"references with a two-digit year",
     {"REFERENCE  (J,PR,105,1,57) MAIN REFERENCE",
      "           (J,NP,12,3,85) Data in Table II",
      "           (R,ORNL-5555,76) ORNL REPORT"},
     {"REFERENCE  (J,PR,105,1,1957) Main reference",
      "           (J,NP,12,3,1985) Data in Table II",
      "           (R,ORNL-5555,1976) ornl report"}},
    {"EXP-YEAR",
     {"EXP-YEAR   (73) Measured in 1972-73"},
     {"EXP-YEAR   (1973) Measured in 1972-73"}},
    {"HISTORY with a six-digit date",
     {"HISTORY    (850312C) COMPILED", "           (901102A) Corrected by BNL",
      "           (910101A) CORRECTED"},
     {"HISTORY    (19850312C) Compiled",
      "           (19901102A) Corrected by BNL",
      "           (19910101A) corrected"}},
    {"DECAY-DATA",
     {"DECAY-DATA (27-CO-60,5.27YR,DG,1173.,0.999) GAMMA LINE",
      "           Measured with a NaI crystal", "           BY THE AUTHORS"},
     {"DECAY-DATA (27-CO-60,5.27YR,DG,1173.,0.999) Gamma line",
      "           Measured with a NaI crystal", "           by the authors"}},
    {"a generic keyword, its code kept either way",
     {"INSTITUTE  (1USAORL) OAK RIDGE",
      "           (1USAORL) ORNL 5.5-MV Van de Graaf",
      "COMMENT    THE DATA WERE CORRECTED", "           for 2.1132 mg of SiO2",
      "           IN TABLE II"},
     {"INSTITUTE  (1USAORL) Oak ridge",
      "           (1USAORL) ORNL 5.5-MV Van de Graaf",
      "COMMENT    The data were corrected", "           for 2.1132 mg of SiO2",
      "           in table ii"}},
    {"a lower-case letter only in the keyword field or the identification",
     {"Comment    THE DATA",
      "COMMENT    THE DATA                                               "
      "12345001000x1"},
     {"Comment    The data",
      "COMMENT    The data                                               "
      "12345001000x1"}},
};

TEST(PassMixedCaseTest, MixedCaseRecordsAreKeptInEveryKindOfBlock) {
  for (const MixedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string_view> input{"ENTRY"};
    input.insert(input.end(), c.input.begin(), c.input.end());
    std::vector<std::string_view> output{kNewEntry};
    output.insert(output.end(), c.output.begin(), c.output.end());
    output.push_back(kEndentry);
    const PassRun run = run_pass(input_lines(input));
    ASSERT_FALSE(run.failure) << run.failure->what();
    EXPECT_EQ(output_lines(output), run.output);
  }
}

// Converting a converted file changes only what the conversion must: the new
// ENTRY and SUBENT records and a new stamp; the earlier stamp stays as it was.
TEST(PassMixedCaseTest, AConvertedFileConvertedAgainKeepsItsText) {
  const std::vector<std::string_view> kept = {
      "BIB                  4          6",
      "TITLE      Neutron capture cross section of Au-197",
      "AUTHOR     (J.B.Alpha,A.Gamma)",
      "REFERENCE  (J,PR,105,1,1957) Main reference",
      "HISTORY    (19850312C) Compiled",
      "           (20240101A) QZ:Updated to new date formats,lower case.",
  };
  std::vector<std::string_view> input = {"ENTRY            12345   20240101",
                                         "SUBENT        12345001   20240101"};
  input.insert(input.end(), kept.begin(), kept.end());
  input.insert(input.end(), {"ENDBIB               6", "ENDSUBENT            9",
                             "ENDENTRY             1"});
  std::vector<std::string_view> output = {kNewEntry};
  const std::string subent =
      std::string(kNewSubentPrefix) + "001" + std::string(kSubentDate);
  output.push_back(subent);
  output.push_back("BIB                  4          7");
  output.insert(output.end(), kept.begin() + 1, kept.end());
  output.insert(output.end(),
                {kStamp, "ENDBIB               7", "ENDSUBENT           10",
                 "ENDENTRY             1"});
  const PassRun run = run_pass(input_lines(input));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(output_lines(output), run.output);
}

// The test reads columns 12 to the end of the text (66 before an
// identification): a small letter counts there only, wherever it stands in
// the 16-column blocks the test reads at once; "`" and "{" never count, nor
// do the small letters that a longer record left behind this one.
TEST(PassMixedCaseTest, OneSmallLetterCountsOnlyInsideTheText) {
  const auto mixed_case = [](const std::string& line) {
    Record record;
    record.load(std::string(Record::kColumns, 'a'));
    record.load(line);
    return is_mixed_case_text(record);
  };
  for (const bool identified : {false, true}) {
    for (std::size_t length = 0; length <= 80; ++length) {
      std::string line(length, ' ');
      if (identified && length > 66) line[length - 1] = '1';
      EXPECT_FALSE(mixed_case(line)) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (const char ch : {'a', 'z', '`', '{'}) {
          std::string mixed = line;
          mixed[at] = ch;
          // A letter from column 67 on is an identification itself.
          const bool in_text = at >= 11 && at < 66;
          EXPECT_EQ(mixed_case(mixed), in_text && ch != '`' && ch != '{')
              << length << " " << at << " " << ch;
        }
      }
    }
  }
}

}  // namespace
}  // namespace exfor::testkit
