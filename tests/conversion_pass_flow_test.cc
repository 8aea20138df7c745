// The record flow of the conversion pass: the first record, the order of the
// keyword tests, the look-ahead record, copy mode, subentries, and the end of
// the run with its single ENDENTRY record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/pass.h"
#include "record_io/console.h"
#include "record_io/files.h"
#include "testing/pass_cases.h"
#include "testing/pass_run.h"
#include "testing/string_io.h"

namespace exfor::testkit {
namespace {

TEST(PassFlowTest, FirstRecordAndEndOfRun) {
  expect_pass_output({
      {"empty input: only ENDENTRY, no ENTRY record", {}, {"ENDENTRY"}},
      {"one ENTRY record",
       {"ENTRY            12345     970315"},
       {kNewEntry, "ENDENTRY"}},
      {"a first record other than ENTRY follows the new ENTRY record",
       {"SUBENT        12345001     970315", "BIB", "ENDBIB", "ENDSUBENT",
        "ENDENTRY"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "ENDSUBENT", "ENDENTRY"}},
      {"missing ENDENTRY is added",
       {"ENTRY", "SUBENT", "BIB", "ENDBIB", "DATA", "ENDSUBENT"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "DATA", "ENDSUBENT", "ENDENTRY"}},
      {"any record beginning ENDENT counts",
       {"ENTRY", "SUBENT", "BIB", "ENDBIB", "ENDENTX   9"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "ENDENTX   9"}},
  });
}

// A keyword block that takes the input's last record, ENDENTRY, meets the end
// of the input in its look-ahead read; the record still counts as met.
TEST(PassFlowTest, EndentryTakenByABlockIsNotAddedAgain) {
  expect_pass_output({
      {"ENTRY then ENDENTRY", {"ENTRY", "ENDENTRY"}, {kNewEntry, "ENDENTRY"}},
      {"no ENDBIB: a generic block takes ENDENTRY",
       {"ENTRY", "SUBENT", "BIB", "ENDENTRY             3"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "ENDENTRY             3"}},
      {"the record after SUBENT is ENDENTRY",
       {"ENTRY", "SUBENT", "ENDENTRY"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "ENDENTRY"}},
      {"ENDENTRY as the look-ahead record of TITLE",
       {"ENTRY", "TITLE      A", "ENDENTRY"},
       {kNewEntry, "TITLE      A", "ENDENTRY"}},
  });
}

TEST(PassFlowTest, KeywordTestsInTheirOrderAndExactCase) {
  expect_pass_output({
      // TITLE comes before the REF test: the code is lowered from column 12
      // like a title and gets no year.
      {"TITLE before REF",
       {"ENTRY", "TITLEREF   (J,1,56)"},
       {kNewEntry, "TITLEREF   (J,1,56)", "ENDENTRY"}},
      // REF comes before HISTOR: the year is the code's last field, and no
      // HISTORY block ran, so HISTORY_SEEN stays 0.
      {"REF before HISTOR",
       {"SUBENT", "BIB", "HISTOR-REF (J,1,56)", "ENDBIB               1"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "HISTOR-REF (J,1,1956)", kNewHistory, "ENDBIB               2",
        "ENDENTRY"}},
      {"REF ending in column 11 is a reference keyword",
       {"ENTRY", "XXXXXXXXREF(J,1,56)"},
       {kNewEntry, "XXXXXXXXREF(J,1,1956)", "ENDENTRY"}},
      {"REF reaching column 12 is not",
       {"ENTRY", "XXXXXXXXXREF(J,1,56)"},
       {kNewEntry, "XXXXXXXXXREf(j,1,56)", "ENDENTRY"}},
      {"REF in the free text is not",
       {"ENTRY", "COMMENT    REFERENCE WAS 56"},
       {kNewEntry, "COMMENT    Reference was 56", "ENDENTRY"}},
      {"EXP-YEAR ending in column 11 is a reference keyword",
       {"ENTRY", "XXXEXP-YEAR(J,56)"},
       {kNewEntry, "XXXEXP-YEAR(J,1956)", "ENDENTRY"}},
      {"EXP-YEAR reaching column 12 is not",
       {"ENTRY", "XXXXEXP-YEAR(J,56)"},
       {kNewEntry, "XXXXEXP-YEAr(j,56)", "ENDENTRY"}},
      {"near misses are not: R E F apart, EXP-YEAX, EX-YEAR",
       {"ENTRY", "RE F       (J,1,56)", "EXP-YEAX   (56)", "EX-YEAR    (56)"},
       {kNewEntry, "RE F       (J,1,56)", "EXP-YEAX   (56)", "EX-YEAR    (56)",
        "ENDENTRY"}},
      {"REL-REF and MONIT-REF are references",
       {"ENTRY", "REL-REF    (J,PR,1,1,56)", "MONIT-REF  (J,PR,2,2,57)"},
       {kNewEntry, "REL-REF    (J,PR,1,1,1956)", "MONIT-REF  (J,PR,2,2,1957)",
        "ENDENTRY"}},
      // Lower-case keywords match no test: the generic block lowers from
      // column 11, the TITLE block only from column 12.
      {"Title is not TITLE",
       {"ENTRY", "TITLE     XABC", "Title     XABC"},
       {kNewEntry, "TITLE     XAbc", "Title     Xabc", "ENDENTRY"}},
      {"Subent and EndBib are generic records",
       {"SUBENT", "BIB", "Subent     (X)", "EndBib", "TITLE      AB"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", "Subent     (X)",
        "EndBib", "TITLE      Ab", "ENDENTRY"}},
  });
}

TEST(PassFlowTest, LookAheadRecordIsDispatchedWithoutANewRead) {
  expect_pass_output({
      {"keyword record right after a block is converted by its own block",
       {"SUBENT", "BIB", "TITLE      A", "AUTHOR     (J.ALPHA)",
        "REFERENCE  (J,PR,1,1,56)", "HISTORY    (770915C)", "DECAY-DATA GAMMA",
        "INSTITUTE  (1USAXYZ) GROUP", "ENDBIB", "DATA"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", "TITLE      A",
        "AUTHOR     (J.Alpha)", "REFERENCE  (J,PR,1,1,1956)",
        "HISTORY    (19770915C)", kStamp, "DECAY-DATA Gamma",
        "INSTITUTE  (1USAXYZ) Group", "ENDBIB", "DATA", "ENDENTRY"}},
      // The record after a block without continuation records is still
      // dispatched and written.
      {"DECAY-DATA without a code, then another keyword",
       {"ENTRY", "DECAY-DATA GAMMA LINE USED", "STATUS     (SCSRS)"},
       {kNewEntry, "DECAY-DATA Gamma line used", "STATUS     (SCSRS)",
        "ENDENTRY"}},
      // A blank keyword field that does not follow a block is dispatched on
      // its own, to the generic block.
      {"blank keyword field after the record that follows SUBENT",
       {"SUBENT", "BIB", "           SOME TEXT", "ENDBIB"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "           some text", kNewHistory, "ENDBIB", "ENDENTRY"}},
  });
}

TEST(PassFlowTest, CopyModeFromEndbibToTheNextSubent) {
  expect_pass_output({
      {"keyword records after ENDBIB are copied; SUBENT ends copy mode",
       {"SUBENT        12345001", "BIB", "ENDBIB", "TITLE      KEPT AS IS  ",
        "REFERENCE  (J,PR,1,1,56)", "HISTORY    (770101)", "ENDBIB", "",
        " 1.0  2.0", "ENDSUBENT", "SUBENT        12345002", "BIB",
        "TITLE      CONVERTED", "ENDBIB", "TITLE      KEPT"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "TITLE      KEPT AS IS  ", "REFERENCE  (J,PR,1,1,56)",
        "HISTORY    (770101)", "ENDBIB", "", " 1.0  2.0", "ENDSUBENT",
        "SUBENT    C   12345002   20260703", "BIB", "TITLE      Converted",
        "ENDBIB", "TITLE      KEPT", "ENDENTRY"}},
      // The record after SUBENT is copied whatever it holds.
      {"the record after SUBENT is not converted",
       {"SUBENT", "TITLE      NOT CONVERTED", "TITLE      CONVERTED"},
       {kNewEntry, "SUBENT    C   12345001   20260703",
        "TITLE      NOT CONVERTED", "TITLE      Converted", "ENDENTRY"}},
      // Without ENDBIB (NOBIB) the data run through the keyword blocks.
      {"subentry without ENDBIB is never copied",
       {"SUBENT", "NOBIB", "DATA                 2          1",
        "EN         DATA", "MEV        MB"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "NOBIB",
        "DATA                 2          1", "EN         Data", "MEV        Mb",
        "ENDENTRY"}},
  });
}

// A later subentry adds no record, so its copied section goes out as read,
// but for the records that still need their own cycle.
TEST(PassFlowTest, CopiedSectionOfALaterSubentry) {
  // Widened, its year pushes the last word past column 66.
  const std::string kLongReference =
      "REFERENCE  (J,PR,1,1,56) 1111 2222 3333 4444 5555 6666 7777 8888 9";
  const std::vector<std::string_view> before = {"SUBENT        12345001",
                                                "BIB",
                                                "ENDBIB",
                                                "SUBENT        12345002",
                                                "BIB",
                                                "ENDBIB",
                                                "DATA"};
  const std::vector<std::string_view> written = {
      kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
      "ENDBIB",  "SUBENT    C   12345002   20260703", "BIB", "ENDBIB",
      "DATA"};
  const std::string numbered =
      std::string(" 1.0        2.0").append(51, ' ') + "12345002000030";
  std::vector<PassCase> cases = {
      // The ENDENTRY record met before the end counts: none is added.
      {"records with an identification keep it; ENDENTRY is met",
       {" 1.0        2.0", numbered, "ENDSUBENT", "ENDENTRY",
        "ENTRY            12346"},
       {" 1.0        2.0", numbered, "ENDSUBENT", "ENDENTRY",
        "ENTRY            12346"}},
      {"SUBENT only in capitals ends copy mode",
       {"Subent        12345003", "TITLE      KEPT", "SUBENT        12345003",
        "BIB", "TITLE      LOWERED", "ENDBIB"},
       {"Subent        12345003", "TITLE      KEPT",
        "SUBENT    C   12345003   20260703", "BIB", "TITLE      Lowered",
        "ENDBIB", "ENDENTRY"}},
      // The section's ENDSUBENT record goes out with it as read; the next
      // subentry counts the record that its widened year adds.
      {"ENDSUBENT of a copied section, then a subentry that adds a record",
       {" 1.0        2.0", "ENDSUBENT            4", "SUBENT        12345003",
        "BIB                  1          1", kLongReference,
        "ENDBIB               1", "ENDSUBENT            3"},
       {" 1.0        2.0", "ENDSUBENT            4",
        "SUBENT    C   12345003   20260703",
        "BIB                  1          2",
        "REFERENCE  (J,PR,1,1,1956) 1111 2222 3333 4444 5555 6666 7777 8888",
        "           9", "ENDBIB               2", "ENDSUBENT            4",
        "ENDENTRY"}},
      {"a dated NOSUBENT record gets its century",
       {"ENDSUBENT", "NOSUBENT      12345003     870101", "ENDENTRY"},
       {"ENDSUBENT", "NOSUBENT      12345003   19870101", "ENDENTRY"}},
      // Records starting with "S" go through their own cycle, not the bulk
      // copy; "SUB" over "XXXENT" reads SUBENT in the buffer.
      {"records starting with S: copied, or SUBENT in the buffer",
       {"S", " 2.0", "SAMPLE     1.0", "XXXENT 1.0", "SUB", "BIB", "ENDBIB",
        "STILL", "ENDSUBENT", "SUBENT        12345003", "BIB"},
       {"S", " 2.0", "SAMPLE     1.0", "XXXENT 1.0",
        "SUBENT    C   12345003   20260703", "BIB", "ENDBIB", "STILL",
        "ENDSUBENT", "SUBENT    C   12345004   20260703", "BIB", "ENDENTRY"}},
  };
  for (PassCase& c : cases) {
    c.input.insert(c.input.begin(), before.begin(), before.end());
    c.output.insert(c.output.begin(), written.begin(), written.end());
  }
  expect_pass_output(cases);
}

TEST(PassFlowTest, SubentriesAndASecondEntry) {
  expect_pass_output({
      {"subentry numbers kept; NOSUBENT takes no number",
       {"ENTRY            12345     970315",
        "SUBENT        12345001     970315", "BIB", "ENDBIB", "ENDSUBENT",
        "SUBENT        12345002", "BIB", "ENDBIB", "NOSUBENT      12345003",
        "SUBENT        12345005", "BIB", "ENDBIB", "ENDSUBENT", "ENDENTRY"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "ENDSUBENT", "SUBENT    C   12345002   20260703", "BIB",
        "ENDBIB", "NOSUBENT      12345003", "SUBENT    C   12345005   20260703",
        "BIB", "ENDBIB", "ENDSUBENT", "ENDENTRY"}},
      // The second ENTRY record follows an ENDBIB and is copied; its SUBENT
      // records count on under the same accession number, without a stamp.
      {"second entry in the same file",
       {"ENTRY            12345", "SUBENT        12345001", "BIB", "ENDBIB",
        "ENDSUBENT", "ENDENTRY", "ENTRY            12346     970101",
        "SUBENT        12346001", "BIB", "HISTORY    (770101C)", "ENDBIB",
        "ENDSUBENT", "ENDENTRY"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "ENDSUBENT", "ENDENTRY", "ENTRY            12346     970101",
        "SUBENT    C   12345002   20260703", "BIB", "HISTORY    (19770101C)",
        "ENDBIB", "ENDSUBENT", "ENDENTRY"}},
  });
}

TEST(PassFlowTest, ThousandthSubentryNumberIsStars) {
  std::vector<std::string_view> input{"ENTRY"};
  std::vector<std::string_view> output{kNewEntry};
  std::vector<std::string> numbers;
  for (int n = 1; n <= 1000; ++n) {
    input.insert(input.end(), {"SUBENT", "BIB", "ENDBIB"});
    numbers.push_back(n < 1000
                          ? "SUBENT    C   12345" +
                                std::string(3 - std::to_string(n).size(), '0') +
                                std::to_string(n) + "   20260703"
                          : "SUBENT    C   12345***   20260703");
  }
  for (int n = 1; n <= 1000; ++n) {
    output.push_back(numbers[static_cast<std::size_t>(n - 1)]);
    output.push_back("BIB");
    if (n == 1) output.push_back(kNewHistory);
    output.push_back("ENDBIB");
  }
  output.push_back("ENDENTRY");
  const PassRun run = run_pass(input_lines(input));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(output_lines(output), run.output);
}

// The keyword tests read the buffer: a short record is judged together with
// what earlier records left behind it, and written with its own length.
TEST(PassFlowTest, ShortAndEmptyRecordsAreJudgedWithTheLeftovers) {
  expect_pass_output({
      // "HI" shows "HISTOR" with the rest of the HISTORY record behind it; its
      // "(" in column 12 has no ")" within the record, so nothing is lowered
      // and the date column lies outside it.
      {"short record after HISTORY goes to the HISTORY block",
       {"SUBENT", "BIB", "HISTORY    (770101C)", "HI", "ENDBIB"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "HISTORY    (19770101C)", kStamp, "HI", kStamp, "ENDBIB", "ENDENTRY"}},
      // An empty record shows the whole REFERENCE record of before: it goes
      // to the reference block, whose year column lies outside it.
      {"empty record after REFERENCE",
       {"ENTRY", "REFERENCE  (J,PR,1,1,56)", "", "STATUS"},
       {kNewEntry, "REFERENCE  (J,PR,1,1,1956)", "", "STATUS", "ENDENTRY"}},
      // "ENDBIB" shows "ENDBIBREF" with what the reference record left, and
      // so does "DATA" after it ("DATAIBREF"): neither is lowered or widened.
      {"short ENDBIB after a reference record is a reference record",
       {"SUBENT", "BIB", "MONIT-REF  (J,1,56)", "ENDBIB", "DATA"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "MONIT-REF  (J,1,1956)", "ENDBIB", "DATA", "ENDENTRY"}},
      {"short record after SUBENT and an empty record is SUBENT again",
       {"SUBENT        12345001", "", "S", "BIB2"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "",
        "SUBENT    C   12345002   20260703", "BIB2", "ENDENTRY"}},
      {"short record that shows ENDENT counts as ENDENTRY",
       {"SUBENT", "BIB", "ENDBIB", "XNDENTRY", "E"},
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "XNDENTRY", "E"}},
  });
}

// The TITLE, AUTHOR and reference blocks show every record that their
// look-ahead read brings, as all 80 columns of the buffer; the other blocks
// and the copying show nothing.
TEST(PassFlowTest, EchoShowsLookAheadRecordsWithTheBufferBehindThem) {
  const PassRun run = run_pass(input_lines({
      "ENTRY            12345     970315",  // 33 columns, code 0 behind
      "TITLE      ABCD",
      "           EF",
      "AUTHOR     (A.B)",
      "REFERENCE  (J,1,56)",
      "",
      "HISTORY    (770101)",
      "INSTITUTE  (1USAXYZ)",
      "COMMENT",
  }));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(output_lines({kNewEntry, "TITLE      Abcd", "           ef",
                          "AUTHOR     (A.B)", "REFERENCE  (J,1,1956)", "",
                          "HISTORY    (19770101)", "INSTITUTE  (1USAXYZ)",
                          "COMMENT", "ENDENTRY"}),
            run.output);
  // The title conversion blanks the column after each title record.
  const std::string after_entry =
      buffer_columns("ENTRY            12345     970315");
  const std::string after_title =
      buffer_columns("TITLE      Abcd ", after_entry);
  const std::string echo1 = buffer_columns("           EF", after_title);
  const std::string after_cont = buffer_columns("           ef ", echo1);
  const std::string echo2 = buffer_columns("AUTHOR     (A.B)", after_cont);
  const std::string echo3 = buffer_columns("REFERENCE  (J,1,56)", echo2);
  // The code closes in the last column, so only the inserted century changed
  // the reference record; the empty record that follows shows it whole.
  const std::string echo4 = buffer_columns("REFERENCE  (J,1,1956)", echo3);
  const std::string echo5 = buffer_columns("HISTORY    (770101)", echo4);
  EXPECT_EQ(output_lines({echo1, echo2, echo3, echo4, echo5}), run.console);
}

// A title record that ends before column 12 has no text to lower, yet the
// title conversion still blanks the column after it, which the echo of the
// next record shows.
TEST(PassFlowTest, TitleRecordWithoutTextBlanksTheColumnAfterIt) {
  const PassRun run = run_pass(
      input_lines({"ENTRY            12345", "COMMENTARY1", "TITLE", "X"}));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(output_lines({kNewEntry, "COMMENTARY1", "TITLE", "X", "ENDENTRY"}),
            run.output);
  const std::string after_title = buffer_columns(
      "TITLE ",
      buffer_columns("COMMENTARY1", buffer_columns("ENTRY            12345")));
  EXPECT_EQ(output_lines({buffer_columns("X", after_title)}), run.console);
}

// The records of a copied section pass through the buffer like any other:
// what they leave behind shows in the echo of the next subentry. (The
// second subentry adds no record, so its data go out as read.)
TEST(PassFlowTest, CopiedRecordsStayBehindInTheBuffer) {
  const std::string data(80, '7');
  const PassRun run = run_pass(input_lines(
      {"SUBENT        12345001", "BIB", "ENDBIB", "SUBENT        12345002",
       "BIB", "ENDBIB", "DATA", data, " 1.0        2.0", "ENDDATA",
       "SUBENT        12345003", "BIB", "TITLE      AB", "ENDBIB"}));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(
      output_lines({kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
                    kNewHistory, "ENDBIB", "SUBENT    C   12345002   20260703",
                    "BIB", "ENDBIB", "DATA", data, " 1.0        2.0", "ENDDATA",
                    "SUBENT    C   12345003   20260703", "BIB", "TITLE      Ab",
                    "ENDBIB", "ENDENTRY"}),
      run.output);
  std::string buffer = buffer_columns(data);
  for (std::string_view record :
       {" 1.0        2.0", "ENDDATA", "SUBENT        12345003", "BIB",
        "TITLE      Ab ", "ENDBIB"}) {
    buffer = buffer_columns(record, buffer);
  }
  EXPECT_EQ(output_lines({buffer}), run.console);
}

// Serves a long entry piece by piece and notes how much output had reached
// the file when the last piece of input was read.
class LongEntrySource : public ByteSource {
 public:
  LongEntrySource(const StringSink& output, int data_records)
      : output_(output), remaining_(data_records) {}

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    count = 0;
    if (pending_.empty()) {
      if (remaining_ == 0) return IoStatus::end_of_file;
      if (!header_done_) {
        pending_ = input_lines({"ENTRY", "SUBENT", "BIB", "ENDBIB", "DATA"});
        header_done_ = true;
      }
      for (int i = 0; i < 1000 && remaining_ > 0; ++i, --remaining_) {
        pending_ += " 1.0        2.0        3.0\n";
      }
      if (remaining_ == 0) output_at_last_read_ = output_.text().size();
    }
    count = std::min(capacity, pending_.size());
    pending_.copy(buffer, count);
    pending_.erase(0, count);
    return IoStatus::ok;
  }

  std::size_t output_at_last_read() const { return output_at_last_read_; }

 private:
  const StringSink& output_;
  int remaining_;
  bool header_done_ = false;
  std::string pending_;
  std::size_t output_at_last_read_ = 0;
};

TEST(PassStreamingTest, OutputIsWrittenWhileTheInputIsRead) {
  StringSink output_sink;
  StringSink console_sink;
  StringSource typed("");
  auto source = std::make_unique<LongEntrySource>(output_sink, 200000);
  const LongEntrySource& generated = *source;
  {
    InputFile in(std::move(source), "12345.txt");
    OutputFile out(std::make_unique<ForwardingSink>(output_sink), "12345.exf");
    Console console(typed, console_sink);
    ConsoleEcho echo(console);
    run_conversion_pass(in, out, echo, "12345", Date{2026, 7, 3});
    EXPECT_GT(generated.output_at_last_read(),
              output_sink.text().size() * 9 / 10);
  }
  // The records around the data: new ENTRY, SUBENT and HISTORY records, BIB,
  // ENDBIB, DATA and the closing ENDENTRY.
  EXPECT_EQ(200000u * 28 + 166, output_sink.text().size());
}

}  // namespace
}  // namespace exfor::testkit
