// What the pass tells its observer: each place it leaves as read, with the
// number of the input record; and an observer changes nothing written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/pass_events.h"
#include "testing/files.h"
#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

// Runs the conversion pass over small hand-made entries and two fixture files with an observer
// attached, and compares what the observer was told with what is expected. Events collects each
// call as an Event, the Case table holds input records beside the events they must raise, and the
// helpers build 80-column records and the longer messages. Both tests also run the same input
// without an observer and require identical output.
struct Event {
  PassEventKind kind;
  std::int64_t line;
  std::string message;
  // Compares the message text as well as kind and line, so a change of wording in the pass fails
  // these tests. EXPECT_EQ on two vectors of events relies on this operator.
  bool operator==(const Event& other) const {
    return kind == other.kind && line == other.line && message == other.message;
  }
};

// Lets gtest print a readable event when a comparison fails. It has to stay in the namespace of
// Event to be found by argument-dependent lookup. The kind is shown as its number.
std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << static_cast<int>(event.kind) << " line " << event.line << ": "
             << event.message;
}

// Records calls in the order they arrive and never clears them, so each run needs a fresh object.
class Events : public PassObserver {
 public:
  void on_event(PassEventKind kind, std::int64_t line,
                std::string_view message) override {
    // The message arrives as a view, so it is copied into a string that stays valid after the call
    // returns.
    events.push_back(Event{kind, line, std::string(message)});
  }
  std::vector<Event> events;
};

/// `text` padded to column 66, then the identification of subentry
/// 12345001 with sequence number `sequence` and a blank column 80.
std::string id(std::string_view text, int sequence) {
  std::string line(text);
  // resize also cuts, so text longer than 66 characters loses its tail instead of moving the
  // identification to the right.
  line.resize(66, ' ');
  // Adding 100000 and dropping the first digit pads with zeros: 1 gives 100001 and then "00001",
  // while 99999 gives 199999 and then "99999". This holds for 0 to 99999. The widths add up to 66
  // + 8 + 5 + 1 = 80.
  return line + "12345001" + std::to_string(100000 + sequence).substr(1) + " ";
}

/// `text` filled up to column 80 with `fill`.
std::string full(std::string text, char fill = 'X') {
  // Text already longer than 80 characters is cut to 80.
  text.resize(80, fill);
  return text;
}

std::string count_kept(std::string_view field, std::string_view why,
                       int added) {
  // Builds the whole expected message. With added 1 it ends in "although 1 record was added", with
  // 2 in "although 2 records were added".
  return std::string(field) + " left as read (" + std::string(why) +
         "), although " + std::to_string(added) +
         (added == 1 ? " record was" : " records were") + " added";
}

// This string and the two count names below must stay above kCases: objects in one source file are
// initialised in order of definition, and the table copies their values.
const std::string kKeptMixed =
    "kept in its case: its text already holds lower-case letters";

// An empty events list is a real expectation: the pass must then tell nothing.
struct Case {
  const char* label;
  std::vector<std::string> input;
  std::vector<Event> events;
};

const std::string kEndbibCount =
    "the record count of the ENDBIB record (columns 12-22)";
const std::string kEndsubentCount =
    "the record count of the ENDSUBENT record (columns 12-22)";

// Events are listed in the order they must arrive, and their line counts input records from 1,
// leaving out records the pass adds. In the case of counts that are not numbers, ENDSUBENT stays
// record 5 although a record was added before it. Its count already fills columns 12 to 22 with
// eleven nines, so adding 1 would need a twelfth digit.
const Case kCases[] = {
    // Text in columns 79 and 80, which widening would push out, makes
    // columns 67 to 80 an identification: the limit is then column 66.
    {"a reference year whose widening would push text past column 66",
     {"ENTRY            12345     850312", full("REFERENCE  (J,NP,12,345,57)"),
      "ENDENTRY"},
     {{PassEventKind::year_kept, 2,
       "two-digit year \"57\" left as read: widened, the text would pass "
       "column 66 and holds no blank after the code to split it at"}}},
    {"a year widened by moving words to a continuation record is not told",
     {"ENTRY            12345     850312",
      "REFERENCE  (J,NP,12,345,57) SEE ALSO THE TABLES IN THE REPORT OF 1",
      "ENDENTRY"},
     {}},
    {"a HISTORY date before an identification, past column 66",
     {id("SUBENT        12345001     850312", 1),
      id("BIB                  1          1", 2),
      id(full("HISTORY    (850312C)").substr(0, 66), 3),
      id("ENDBIB               1", 4), id("ENDSUBENT            4", 99999)},
     {{PassEventKind::year_kept, 3,
       "six-digit date \"850312\" left as read: widened, the text would pass "
       "column 66 and holds no blank after the code to split it at"}}},
    {"counts that are not numbers, blank or too large, while records are "
     "added",
     {"SUBENT        12345001     850312", "BIB                  1",
      "TITLE      A", "ENDBIB              1X", "ENDSUBENT  99999999999"},
     {{PassEventKind::count_kept, 2,
       count_kept("the record count of the BIB record (columns 23-33)", "blank",
                  1)},
      {PassEventKind::count_kept, 4,
       count_kept(kEndbibCount, "not a right-justified number", 1)},
      {PassEventKind::count_kept, 5,
       count_kept(kEndsubentCount, "the sum does not fit", 1)}}},
    {"a BIB record without counts tells each field once",
     {"SUBENT        12345001     850312", "BIB", "HISTORY    (850312C)",
      "TITLE      A", "HISTORY    (860101C)", "ENDBIB               3",
      "ENDSUBENT            5"},
     {{PassEventKind::count_kept, 2,
       count_kept("the record count of the BIB record (columns 23-33)", "blank",
                  1)}}},
    {"a BIB record without counts while a HISTORY record is added",
     {"SUBENT        12345001     850312", "BIB", "TITLE      A",
      "ENDBIB               1", "ENDSUBENT            3"},
     {{PassEventKind::count_kept, 2,
       "the keyword count of the BIB record (columns 12-22) left as read "
       "(blank), although a HISTORY keyword was added"},
      {PassEventKind::count_kept, 2,
       count_kept("the record count of the BIB record (columns 23-33)", "blank",
                  1)}}},
    {"no record added (a later subentry): no count is told",
     {"SUBENT        12345001     850312", "BIB                  1          1",
      "TITLE      A", "ENDBIB               1", "ENDSUBENT            3",
      "SUBENT        12345002     850312", "BIB", "TITLE      B", "ENDBIB",
      "ENDSUBENT"},
     {}},
    {"mixed-case records, each on its own, continuation records too",
     {"ENTRY            12345     850312", "TITLE      NaI DETECTOR",
      "           FOR GAMMA RAYS", "           of the Au-197 capture",
      "ENDENTRY"},
     {{PassEventKind::kept_mixed, 2, kKeptMixed},
      {PassEventKind::kept_mixed, 4, kKeptMixed}}},
    {"a sequence number 99999 inside the subentry, and one that would "
     "overflow",
     {id("SUBENT        12345001     850312", 1),
      id("BIB                  1          1", 2), id("TITLE      A", 3),
      id("ENDBIB               1", 99999), id("DATA", 99999),
      id("ENDSUBENT            5", 99999)},
     {{PassEventKind::identification, 4,
       "sequence number 99999 left as read: 99999 is never moved on, "
       "although 1 record was added before it"},
      {PassEventKind::identification, 5,
       "sequence number 99999 left as read: 99999 is never moved on, "
       "although 1 record was added before it"}}},
    {"a sequence number that moved on would pass 99999",
     {id("SUBENT        12345001     850312", 1),
      id("BIB                  1          1", 2), id("TITLE      A", 3),
      id("ENDBIB               1", 99998), id("DATA", 99999),
      id("ENDSUBENT            5", 99999)},
     {{PassEventKind::identification, 5,
       "sequence number 99999 left as read: 99999 is never moved on, "
       "although 1 record was added before it"}}},
    {"a record added after a record numbered 99999 gets no identification",
     {id("SUBENT        12345001     850312", 1),
      id("BIB                  1          1", 2), id("TITLE      A", 99999),
      id("ENDBIB               1", 99999), id("ENDSUBENT            4", 99999)},
     {{PassEventKind::identification, 4,
       "the record added before this one has no identification: the record "
       "before it has sequence number 99999"},
      {PassEventKind::identification, 4,
       "sequence number 99999 left as read: 99999 is never moved on, "
       "although 1 record was added before it"}}},
};

TEST(PassEventsTest, EachPlaceLeftAsReadIsToldWithItsRecordNumber) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // These views point into the strings of the table, which outlive the loop.
    std::vector<std::string_view> records(c.input.begin(), c.input.end());
    const std::string input = input_lines(records);
    Events observer;
    const PassRun observed =
        run_pass(input, {}, kPassAccNum, kPassDate, nullptr, &observer);
    // An ASSERT leaves the whole test, so the remaining cases do not run. what() is evaluated only
    // when the assertion fails, which is when a failure exists to be asked.
    ASSERT_FALSE(observed.failure) << observed.failure->what();
    // Vector equality checks number, order and content together, so an extra or repeated event
    // fails too.
    EXPECT_EQ(c.events, observer.events);
    // The observer only listens.
    EXPECT_EQ(run_pass(input).output, observed.output);
  }
}

// The record numbers stay right through records copied in bulk, short
// records and a long run, and the observer changes no byte.
TEST(PassEventsTest, RecordNumbersHoldOverWholeFiles) {
  for (const char* fixture : {"pass_road.txt", "exchange.txt"}) {
    SCOPED_TRACE(fixture);
    std::string input = read_fixture(fixture);
    // A mixed-case record after a long section copied in bulk: its number
    // is counted from the start of the file.
    std::int64_t lines = 0;
    // Newlines are counted before anything is appended. The total equals the number of the
    // fixture's last record only if the fixture ends in a newline; otherwise the first appended
    // SUBENT would join that last line.
    for (char ch : input) lines += ch == '\n' ? 1 : 0;
    input += "SUBENT        12345098     850312\nBIB\nENDBIB\n";
    // All upper case, so these records give no reason for a mixed-case event of their own.
    for (int i = 0; i < 3000; ++i) input += "DATA LINE 1.0 2.0\n";
    input += "ENDSUBENT\nSUBENT        12345099     850312\nBIB\n";
    input += "COMMENT    Mixed\nENDBIB\nENDSUBENT\n";
    Events observer;
    const PassRun observed =
        run_pass(input, {}, kPassAccNum, kPassDate, nullptr, &observer);
    ASSERT_FALSE(observed.failure) << observed.failure->what();
    EXPECT_EQ(run_pass(input).output, observed.output);
    // Must be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_FALSE(observer.events.empty());
    // Only the last event is checked, so the fixtures may raise events of their own before it.
    const Event& last = observer.events.back();
    EXPECT_EQ(PassEventKind::kept_mixed, last.kind);
    // The appended records up to the mixed-case one are SUBENT, BIB and ENDBIB (3), the data lines
    // (3000), ENDSUBENT, SUBENT and BIB (3), then COMMENT itself: 3 + 3000 + 3 + 1 = 3007.
    // Changing the appended text means changing this number.
    EXPECT_EQ(lines + 3007, last.line);
  }
}

}  // namespace
}  // namespace exfor::testkit
