// The accession number from the file name checked against itself and the
// file's own ENTRY record.
#include <gtest/gtest.h>

#include "record_io/accession_check.h"

namespace exfor {
namespace {

// Each case gives check_accession the accession number of a file name and a first record, then
// compares the text built from the result. A record that is not ENTRY, such as the SUBENT one with
// 10002001, gives no warning, nor does an ENTRY record with nothing in the accession field. A
// record cut short after 1000 is compared as "1000 ", filled up with a blank, and a name like "1
// 2.3" warns even when the record is empty.
TEST(AccessionCheckTest, WarnsOfAnotherEntryAccessionOrANameNotAlphanumeric) {
  struct Case {
    const char* ACC_NUM;
    const char* first_record;
    const char* warning;  // "" for none
  } cases[] = {
      {"10001", "ENTRY            10001     850312", ""},
      {"C0255", "ENTRY            C0255   19871118", ""},
      {"10001", "ENTRY", ""},
      {"10001", "ENTRY                       850312", ""},
      {"10001", "SUBENT        10002001     850312", ""},
      {"10001", "ENTRY            10002     850312",
       "warning: d/10001.txt: its ENTRY record holds the accession number "
       "\"10002\", the file name gives \"10001\"; \"10001\" was written"},
      {"10001", "ENTRY            1000",
       "warning: d/10001.txt: its ENTRY record holds the accession number "
       "\"1000 \", the file name gives \"10001\"; \"10001\" was written"},
      {"01_v2", "ENTRY            10001     850312",
       "warning: d/10001.txt: its ENTRY record holds the accession number "
       "\"10001\", the file name gives \"01_v2\", not five letters and digits; "
       "\"01_v2\" was written"},
      {"1 2.3", "",
       "warning: d/10001.txt: the file name gives the accession number "
       "\"1 2.3\", not five letters and digits; \"1 2.3\" was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_record);
    const AccessionCheck check = check_accession(c.ACC_NUM, c.first_record);
    // A missing warning fails here as much as an unneeded one; the text is built only when there
    // is one.
    EXPECT_EQ(std::string(c.warning).empty(), !check.warns());
    if (check.warns()) {
      EXPECT_EQ(c.warning, accession_warning("d/10001.txt", c.ACC_NUM, check));
    }
  }
}

}  // namespace
}  // namespace exfor
