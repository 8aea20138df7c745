// What the pass writes beyond the converted text: record counts that stay
// true, the exchange layout with its record identifications, and the
// numbers and dates of the subentry records.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "record_io/files.h"
#include "testing/files.h"
#include "testing/pass_cases.h"
#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

/// `text` padded to column 66, then the identification of subentry
/// 12345001 with sequence number `sequence` and a blank column 80.
std::string id(std::string_view text, int sequence,
               std::string_view subaccession = "12345001") {
  // The line starts as a copy of the text and ends as a full record of 80 columns: 66 of text, 8
  // of subaccession number, 5 of sequence number and one blank. The widths hold only for a
  // subaccession number of 8 characters, since it is appended without padding.
  std::string line(text);
  // Resizing cuts as well as pads, so a text longer than 66 columns would lose its end without
  // notice. The case with text past column 66 therefore spells its record out instead of using
  // this helper.
  line.resize(66, ' ');
  // Adding 100000 and dropping the leading 1 gives five digits with leading zeros: 3 becomes
  // 100003 and then 00003. This holds for 0 to 99999; 100000 would come out as 00000.
  const std::string number = std::to_string(100000 + sequence).substr(1);
  return line + std::string(subaccession) + number + " ";
}

// A SUBENT record as the pass writes it: C in column 11, the subaccession number in columns 15 to
// 22 and the date of the run in columns 26 to 33. A date in the input record is replaced, not
// widened.
const std::string kSubent1 = "SUBENT    C   12345001   20260703";
const std::string kSubent2 = "SUBENT    C   12345002   20260703";
// Held as a std::string so that a case below can append blanks and an identification with +. The
// record has 33 columns, so 33 blanks bring it to column 66.
const std::string kEntry(kNewEntry);
const std::string kStampLine(kStamp);
const std::string kHistoryLine(kNewHistory);

// Counts end in column 22, and the second count of a BIB record in column 33. The pass adds the
// number of inserted records to the count it read and does not recount the section: a BIB record
// that claims 9 records over a single TITLE becomes 10. The keyword count grows only when a whole
// HISTORY record is inserted, not for a stamp under an existing one.
TEST(PassLayoutTest, CountsOfTheFirstSubentryCountTheAddedRecords) {
  // With two HISTORY blocks each gets its own stamp, so 3 records become 5 and the ENDSUBENT count
  // goes from 5 to 7. A count of eleven nines fills its field from column 12 to 22, has no room
  // for another digit and stays. An ENDSUBENT record ahead of ENDBIB is written before the HISTORY
  // record is inserted, so its count stays at 2.
  expect_pass_output({
      {"stamp after HISTORY: BIB records, ENDBIB and ENDSUBENT grow by 1",
       {"SUBENT", "BIB                  2          3", "TITLE      A",
        "HISTORY    (770915C)", "           (780101A)",
        "ENDBIB               3", "DATA", "ENDSUBENT            6"},
       {kEntry, kSubent1, "BIB                  2          4", "TITLE      A",
        "HISTORY    (19770915C)", "           (19780101A)", kStampLine,
        "ENDBIB               4", "DATA", "ENDSUBENT            7",
        "ENDENTRY"}},
      {"new HISTORY record: one more keyword too",
       {"SUBENT", "BIB                  1          1", "TITLE      A",
        "ENDBIB               1", "ENDSUBENT            3"},
       {kEntry, kSubent1, "BIB                  2          2", "TITLE      A",
        kHistoryLine, "ENDBIB               2", "ENDSUBENT            4",
        "ENDENTRY"}},
      {"two HISTORY blocks; the second subentry keeps its counts",
       {"SUBENT", "BIB                  3          3", "HISTORY    (770915C)",
        "TITLE      A", "HISTORY    (780101C)", "ENDBIB               3",
        "ENDSUBENT            5", "SUBENT", "BIB                  1          1",
        "TITLE      B", "ENDBIB               1", "ENDSUBENT            3"},
       {kEntry, kSubent1, "BIB                  3          5",
        "HISTORY    (19770915C)", kStampLine, "TITLE      A",
        "HISTORY    (19780101C)", kStampLine, "ENDBIB               5",
        "ENDSUBENT            7", kSubent2, "BIB                  1          1",
        "TITLE      B", "ENDBIB               1", "ENDSUBENT            3",
        "ENDENTRY"}},
      {"a count that gains a digit, one with leading zeros",
       {"SUBENT", "BIB                  900000000009", "TITLE      A",
        "ENDBIB               9", "ENDSUBENT  99999999999"},
       {kEntry, kSubent1, "BIB                 10         10", "TITLE      A",
        kHistoryLine, "ENDBIB              10", "ENDSUBENT  99999999999",
        "ENDENTRY"}},
      {"blank, odd and cut-short fields are left as read",
       {"SUBENT", "BIB                 1X            ", "TITLE      A",
        "ENDBIB      7", "ENDSUBENT 1         3"},
       {kEntry, kSubent1, "BIB                 1X            ", "TITLE      A",
        kHistoryLine, "ENDBIB      7", "ENDSUBENT 1         3", "ENDENTRY"}},
      {"an ENDSUBENT record before ENDBIB: the ENDBIB count still grows",
       {"SUBENT", "BIB                  1          2", "TITLE      A",
        "ENDSUBENT            2", "ENDBIB               2"},
       {kEntry, kSubent1, "BIB                  2          3", "TITLE      A",
        "ENDSUBENT            2", kHistoryLine, "ENDBIB               3",
        "ENDENTRY"}},
      {"a BIB record only right after SUBENT",
       {"SUBENT", "TITLE      A", "BIB                  1          1",
        "ENDBIB               1"},
       {kEntry, kSubent1, "TITLE      A", "BIB                  1          1",
        kHistoryLine, "ENDBIB               2", "ENDENTRY"}},
  });
}

// The BIB record is corrected where it was written: in the output buffer
// while it is there, else in the file, whatever the size of the section.
TEST(PassLayoutTest, BibRecordIsCorrectedAfterALongSection) {
  // 100000 records push the BIB record out of the buffer (one piece).
  for (const int records : {10, 100000}) {
    SCOPED_TRACE(records);
    // The record count is right-aligned in the 11 columns after the keyword count, so it ends in
    // column 33 for either size: 9 blanks before 10, 5 blanks before 100000.
    std::string input = "SUBENT\nBIB                  2" +
                        std::string(11 - std::to_string(records).size(), ' ') +
                        std::to_string(records) + "\nTITLE      A\n";
    // Starts at 1 because the TITLE record is the first of the counted records; the section then
    // holds exactly as many as its BIB record says.
    for (int k = 1; k < records; ++k) input += "           B\n";
    // No HISTORY record came before this ENDBIB, so the pass inserts one here, long after the BIB
    // record was written. That raises the keyword count from 2 to 3 and the record count by one.
    input += "ENDBIB\n";
    const PassRun run = run_pass(input);
    ASSERT_FALSE(run.failure) << run.failure->what();
    // The corrected record must have the length of the first one, as it replaces it in place: 10
    // becomes 11 and 100000 becomes 100001, both still ending in column 33. Output lines end in CR
    // LF although the input uses LF alone.
    const std::string expected_bib =
        "BIB                  3" +
        std::string(11 - std::to_string(records + 1).size(), ' ') +
        std::to_string(records + 1) + "\r\n";
    // The line break in the search text keeps ENDBIB from matching, and adding 2 steps over it to
    // the start of the record. If no BIB record is found, npos + 2 wraps round to 1, and the
    // comparison below fails instead of substr throwing.
    const std::size_t bib = run.output.find("\r\nBIB ") + 2;
    EXPECT_EQ(expected_bib, run.output.substr(bib, expected_bib.size()));
    // Makes sure that the two sizes really test both ways of correcting. The long section writes
    // about 1.4 million bytes, 14 for each continuation line. Should the piece size grow beyond
    // that, this check fails, and the loop needs a larger count.
    EXPECT_EQ(records > 10, run.output.size() > OutputFile::kPiece);
  }
}

// Text conversion stops at column 66, and whatever stands behind it is carried along unchanged. In
// the case with 51 letters A, the blank after 14 falls in column 66, so MEV and NAI lie outside
// the text and stay in capitals.
TEST(PassLayoutTest, IdentificationsAreKeptAndNumberedOn) {
  // In the renumbering case the stamp takes 4, one more than the HISTORY record, which moves
  // ENDBIB from 4 to 5 and NODATA from 5 to 6. ENDSUBENT keeps its fixed 99999 while its count
  // still grows, and the next subentry begins again with its own 1. An added record after 99999
  // has no next five-digit number and goes out without an identification.
  expect_pass_output({
      {"identification kept on lowered text",
       {id("TITLE      CROSS SECTION", 3, "C0255001")},
       {kEntry, id("TITLE      Cross section", 3, "C0255001"), "ENDENTRY"}},
      {"text past column 66 is part of the identification",
       {"TITLE      " + std::string(51, 'A') + " 14 MEV NAI"},
       {kEntry, "TITLE      A" + std::string(50, 'a') + " 14 MEV NAI",
        "ENDENTRY"}},
      {"a year is widened inside column 66",
       {id("REFERENCE  (J,PR,1,1,56)", 4)},
       {kEntry, id("REFERENCE  (J,PR,1,1,1956)", 4), "ENDENTRY"}},
      {"and the words it would push past column 66 moved on",
       {id("REFERENCE  (J,PR,1,1,56)" + std::string(41, ' ') + "X", 4)},
       {kEntry, id("REFERENCE  (J,PR,1,1,1956)", 4), id("           X", 5),
        "ENDENTRY"}},
      {"or refused when no blank follows the code",
       {id("REFERENCE  (J,PR,1,1,56)" + std::string(42, '7'), 4)},
       {kEntry, id("REFERENCE  (J,PR,1,1,56)" + std::string(42, '7'), 4),
        "ENDENTRY"}},
      // Column 67 counts as a blank: MEV ending in column 66 is a unit.
      {"a neighbour test does not look into the identification",
       {id("TITLE      " + std::string(48, 'A') + " 14 MEV", 2, "C0255001")},
       {kEntry,
        id("TITLE      A" + std::string(47, 'a') + " 14 MeV", 2, "C0255001"),
        "ENDENTRY"}},
      // A form with a closing blank ends at column 66 only without one.
      {"a form takes no closing blank from the identification",
       {id("TITLE      " + std::string(50, 'A') + " DWBA", 2, "C0255001"),
        "TITLE      " + std::string(50, 'A') + " DWBA"},
       {kEntry,
        id("TITLE      A" + std::string(49, 'a') + " dwba", 2, "C0255001"),
        "TITLE      A" + std::string(49, 'a') + " DWBA", "ENDENTRY"}},
      {"new ENTRY, SUBENT and stamp records; renumbering up to ENDSUBENT",
       {id("ENTRY            12345   19870101", 0, "12345000"),
        id("SUBENT        12345001   19870101", 1),
        id("BIB                  1          1", 2),
        id("HISTORY    (870101C)", 3), id("ENDBIB               1", 4),
        id("NODATA", 5), id("ENDSUBENT            4", 99999),
        id("SUBENT        12345002   19870101", 1, "12345002"),
        id("BIB                  1          1", 2, "12345002")},
       {kEntry + std::string(33, ' ') + "1234500000000 ", id(kSubent1, 1),
        id("BIB                  1          2", 2),
        id("HISTORY    (19870101C)", 3), id(kStampLine, 4),
        id("ENDBIB               2", 5), id("NODATA", 6),
        id("ENDSUBENT            5", 99999), id(kSubent2, 1, "12345002"),
        id("BIB                  1          1", 2, "12345002"), "ENDENTRY"}},
      {"an ENDSUBENT record in the text ends the renumbering",
       {id("SUBENT        12345001", 1),
        id("BIB                  1          3", 2), id("TITLE      A", 3),
        "ENDSUBENT            4", id("HISTORY    (770915C)", 5),
        id("ENDBIB               3", 6)},
       {kEntry, id(kSubent1, 1), id("BIB                  1          4", 2),
        id("TITLE      A", 3), "ENDSUBENT            4",
        id("HISTORY    (19770915C)", 5), id(kStampLine, 6),
        id("ENDBIB               4", 6), "ENDENTRY"}},
      {"no identification for an added record after a sequence of 99999",
       {"SUBENT", "BIB", id("HISTORY    (870101C)", 99999), "ENDBIB"},
       {kEntry, kSubent1, "BIB", id("HISTORY    (19870101C)", 99999),
        kStampLine, "ENDBIB", "ENDENTRY"}},
  });
}

// The continuation record that takes the words a widened year pushes past
// column 66 is an added record, as the stamp is.
TEST(PassLayoutTest, WordsMovedByAWidenedYearAreAnAddedRecord) {
  // Exactly 66 columns long, so the two digits of the century would bring it to 68 and the last
  // word has to move. A shorter text would fit after widening and would test nothing here; the
  // HISTORY record below is 66 columns long for the same reason.
  const std::string reference =
      "REFERENCE  (J,PR,104,1,56) SEE ALSO THE DATA OF THE EARLIER REPORT";
  // Only whole words move: without the last one the widened record ends in column 61.
  const std::string kept =
      "REFERENCE  (J,PR,104,1,1956) See also the data of the earlier";
  // The blank keyword field of 11 columns makes this a continuation record, with its text from
  // column 12. The moved word is lowered like the rest.
  const std::string moved = "           report";
  // In the first case three records are added, two with moved words and one stamp, so the counts
  // go from 2 to 5 and from 5 to 8, while the keyword count stays at 2. In the second case the
  // moved word and a new HISTORY record make two, and only the latter counts as a keyword.
  expect_pass_output({
      {"counts grow by one for it; the stamp follows the moved words",
       {"SUBENT", "BIB                  2          2", reference,
        "HISTORY    (770915C) COMPILED FROM THE AUTHORS TABLES BY THE CENTR",
        "ENDBIB               2", "NODATA", "ENDSUBENT            5"},
       {kEntry, kSubent1, "BIB                  2          5", kept, moved,
        "HISTORY    (19770915C) Compiled from the authors tables by the",
        "           centr", kStampLine, "ENDBIB               5", "NODATA",
        "ENDSUBENT            8", "ENDENTRY"}},
      {"exchange layout: the identification before it, numbered on",
       {id("SUBENT        12345001   19870101", 1),
        id("BIB                  1          1", 2), id(reference, 3),
        id("ENDBIB               1", 4), id("NODATA", 5),
        id("ENDSUBENT            4", 99999)},
       {kEntry, id(kSubent1, 1), id("BIB                  2          3", 2),
        id(kept, 3), id(moved, 4), id(kHistoryLine, 5),
        id("ENDBIB               3", 6), id("NODATA", 7),
        id("ENDSUBENT            6", 99999), "ENDENTRY"}},
  });
}

// A subentry number is kept only if it is numeric and greater than the last one given; otherwise
// the last one plus 1 is used. The input numbers 004, 004, 002 and 0X9 thus become 004, 005, 006
// and 007. Gaps are allowed, so 007 may follow 001.
TEST(PassLayoutTest, SubentriesKeepTheirNumbersAndGetADate) {
  // A NOSUBENT record keeps its own date and gains only the century, which is written into the
  // blank columns 26 and 27 before the six digits in 28 to 33. An X in column 27 or a date of five
  // digits leaves the record as read, and an eight-digit date needs no change.
  expect_pass_output({
      {"kept numbers with gaps and NOSUBENT between them",
       {"SUBENT        12345001   19870101", "BIB", "ENDBIB", "ENDSUBENT",
        "NOSUBENT      12345002     870101",
        "NOSUBENT      12345003   19870101", "SUBENT        12345007   870101",
        "BIB", "ENDBIB", "ENDSUBENT"},
       {kEntry, kSubent1, "BIB", kHistoryLine, "ENDBIB", "ENDSUBENT",
        "NOSUBENT      12345002   19870101",
        "NOSUBENT      12345003   19870101",
        "SUBENT    C   12345007   20260703", "BIB", "ENDBIB", "ENDSUBENT",
        "ENDENTRY"}},
      {"a repeated, a smaller and a non-numeric number take the next one",
       {"SUBENT        12345004", "BIB", "ENDBIB", "SUBENT        12345004",
        "BIB", "ENDBIB", "SUBENT        12345002", "BIB", "ENDBIB",
        "SUBENT        123450X9", "BIB", "ENDBIB"},
       {kEntry, "SUBENT    C   12345004   20260703", "BIB", kHistoryLine,
        "ENDBIB", "SUBENT    C   12345005   20260703", "BIB", "ENDBIB",
        "SUBENT    C   12345006   20260703", "BIB", "ENDBIB",
        "SUBENT    C   12345007   20260703", "BIB", "ENDBIB", "ENDENTRY"}},
      {"NOSUBENT dates: only six digits after two blanks",
       {"ENTRY", "NOSUBENT      12345002     870101",
        "NOSUBENT      12345002    X870101",
        "NOSUBENT      12345002     87010"},
       {kEntry, "NOSUBENT      12345002   19870101",
        "NOSUBENT      12345002    X870101", "NOSUBENT      12345002     87010",
        "ENDENTRY"}},
      {"a NOSUBENT record in a bibliographic section: lowered and dated",
       {"SUBENT", "BIB", "NOSUBENT      12345002     870101 X DETECTOR",
        "ENDBIB"},
       {kEntry, kSubent1, "BIB", "NOSUBENT      12345002   19870101 X detector",
        kHistoryLine, "ENDBIB", "ENDENTRY"}},
  });
}

// A small made-up entry in the exchange layout, converted by hand.
TEST(PassLayoutTest, ExchangeLayoutEntryGivesExpectedFile) {
  const PassRun run = run_pass(read_fixture("exchange.txt"));
  // Stops here on a failed run, so that its message is shown instead of a long difference between
  // two files.
  ASSERT_FALSE(run.failure) << run.failure->what();
  // Compares the whole text at once, so blanks, identifications and line ends count too. A
  // deliberate change to what the pass writes may need the expected fixture changed with it.
  EXPECT_EQ(read_fixture("exchange.exf"), run.output);
}

}  // namespace
}  // namespace exfor::testkit
