// Tests of the mends of wrong capitals, through the whole engine: where each
// fires, and the contexts where it must not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case_conversion/mends.h"
#include "case_conversion/small_char.h"
#include "record_io/record.h"

namespace exfor {
namespace {

struct Row {
  std::string_view before;
  std::string_view after;  // with the blank the engine puts after the range
  int first = 12;
};

void check_rows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE("'" + std::string(row.before) + "' from " +
                 std::to_string(row.first));
    Record record;
    record.load(row.before);
    std::int32_t state = 0;
    SMALL_CHAR(record, row.first, record.RECORD_LEN(), state, false);
    EXPECT_EQ(row.after, record.all_columns().substr(0, row.after.size()));
  }
}

TEST(MendsTest, TheVerbBeAfterTheWordsThatStandBeforeIt) {
  check_rows({
      {"           IT SHOULD BE CORRECTED",
       "           it should be corrected "},
      {"           CAN  BE SEEN, MAY BE.", "           can  be seen, may be. "},
      {"           NOT BE, ALSO BE, ONLY BE",
       "           not be, also be, only be "},
      // The phrase table needs a non-letter after "to be ".
      {"           TO BE DONE", "           to be done "},
      // The word before may stand before the range: it is the record's text.
      {"           TO BE", "           TO be ", 14},
      // Not beryllium's other contexts.
      {"           A BE TARGET", "           a Be target "},
      {"           TO BE-9", "           to Be-9 "},
      {"           NOT, BE", "           not, Be "},
      {"           SO BE IT, TOTO BE", "           so Be it, toto Be "},
      {"           TO BEAM", "           to beam "},
      // The record before is not seen.
      {"           BE SEEN", "           Be seen "},
  });
}

TEST(MendsTest, EtAlIsNoAluminium) {
  check_rows({
      {"           SMITH ET AL., 1985", "           smith et al., 1985 "},
      {"           SMITH ET AL", "           smith et al "},
      {"           ALPHA ET AL. MEASURED THE C.M. ANGLE",
       "           alpha et al. Measured the C.M. Angle "},
      {"           AL-27 AND AL, NET AL", "           Al-27 and Al, net Al "},
      {"           ET ALPHA, ET  AL", "           et alpha, et  Al "},
  });
}

TEST(MendsTest, SymbolsAtAMassNumberGetTheirCase) {
  check_rows({
      {"           N-13, P-32, AS-75, IN-115M, 111-IN, CM-245",
       "           N-13, P-32, As-75, In-115m, 111-In, Cm-245 "},
      {"           AT-211 FR-223 RA-226 BK-249 ES-253 FM-255 MD-258",
       "           At-211 Fr-223 Ra-226 Bk-249 Es-253 Fm-255 Md-258 "},
      {"           RF-261 DB-262 SG-266 (N,P)N-16",
       "           Rf-261 Db-262 Sg-266 (n,p)N-16 "},
      // Not the reactions, a lone n or p, a word, a unit, a cluster, or
      // symbols that are not left out of the element table.
      {"           (N,P), (N,2N), N P", "           (n,p), (n,2n), n p "},
      {"           N-TYPE, PER CM-2, (N-6LI)",
       "           n-type, per cm-2, (n-6Li) "},
      {"           LR-0 MT-25 NO-10 ASN-15",
       "           lr-0 mt-25 no-10 asn-15 "},
  });
}

TEST(MendsTest, NoSulphurAfterAnApostrophe) {
  check_rows({
      {"           THE AUTHOR'S DATA", "           the author's data "},
      {"           S-32 AND 'SO'", "           S-32 and 'so' "},
  });
}

// Ranges the engine can be called with, also outside the record: the mends
// change nothing outside the range, nor past the text before an
// identification.
TEST(MendsTest, OnlyTheRangeIsChanged) {
  Record record;
  record.load("           IT SHOULD Be. TO Be");
  const std::string as_read(record.all_columns());
  mend_capitals(record, 1, 22, false);  // "Be" cut by the range's end
  EXPECT_EQ(as_read, std::string(record.all_columns()));
  mend_capitals(record, 23, 40, true);  // author mode: nothing
  EXPECT_EQ(as_read, std::string(record.all_columns()));
  mend_capitals(record, 23, 40, false, 29);
  EXPECT_EQ(as_read, std::string(record.all_columns()));
  mend_capitals(record, -3, 90, false);
  EXPECT_EQ("           IT SHOULD be. TO be", record.text());
}

struct HistoryRow {
  std::string_view record;
  int width;  // of the initials kept, 0: none
};

TEST(MendsTest, InitialsAfterAHistoryDate) {
  const HistoryRow rows[] = {
      {"HISTORY    (850312C) KO.", 2},
      {"           (850710A) DG.-SUBENTRY ADDED", 2},
      {"           (850710A) HW:", 2},
      {"           (850710A) LQCK", 4},
      {"           (850710A) VM    ", 2},
      {"           (850312C) THE DATA", 0},
      {"           (850312C) ON-LINE", 0},
      {"           (850312C) SEE.", 0},
      {"           (850312C) KO DATA", 0},
      {"           (850312C)  KO.", 0},
      {"           (850312C) K.", 0},
      {"           (850312C) ABCDE.", 0},
      {"           (850312C) Ko.", 0},
      {"           (850312C) KO", 2},
      {"           (850312C) K", 0},
  };
  for (const HistoryRow& row : rows) {
    SCOPED_TRACE(std::string(row.record));
    Record record;
    record.load(row.record);
    EXPECT_EQ(row.width, HistoryInitials(record, 20).width());
  }
}

}  // namespace
}  // namespace exfor
