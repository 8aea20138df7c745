// Tests of the records that the conversion writes afresh.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "conversion/new_records.h"
#include "testing/pass_run.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testkit::ForwardingSink;
using testkit::StringSink;

// Each row is laid out twice, once as a returned string and once into a used record, and both must
// give the same line, so the two entry points cannot drift apart.
TEST(LayOutFields, TheFiveNewRecords) {
  struct Case {
    const char* name;
    NewRecord kind;
    FieldValues values;
    // Shows up only in the new_subent rows, as three digits right after the entry number: 7 after
    // "D1234" gives "D1234007". The other kinds pass 0 and their lines show no trace of it.
    std::int32_t subentry_number;
    // The expected text without a line end, which WRITE_FIELDS adds.
    std::string line;
  };
  // Numbers are zero-filled to their width, so year 987 becomes "0987". A value that does not fit
  // turns its whole field into asterisks: 1000 and -1 give "***", year -5 gives "****", while the
  // fields beside it stay intact.
  const Case cases[] = {
      {"ENTRY",
       NewRecord::new_entry,
       {"12345", {2011, 6, 14}},
       0,
       "ENTRY     C      12345   20110614"},
      {"ENTRY with early year",
       NewRecord::new_entry,
       {"D1234", {987, 1, 2}},
       0,
       "ENTRY     C      D1234   09870102"},
      {"SUBENT 7",
       NewRecord::new_subent,
       {"D1234", {2011, 6, 14}},
       7,
       "SUBENT    C   D1234007   20110614"},
      {"SUBENT 999",
       NewRecord::new_subent,
       {"12345", {2026, 7, 3}},
       999,
       "SUBENT    C   12345999   20260703"},
      {"SUBENT 1000",
       NewRecord::new_subent,
       {"12345", {2026, 7, 3}},
       1000,
       "SUBENT    C   12345***   20260703"},
      {"SUBENT negative",
       NewRecord::new_subent,
       {"12345", {2026, 7, 3}},
       -1,
       "SUBENT    C   12345***   20260703"},
      {"HISTORY",
       NewRecord::new_history,
       {"12345", {2026, 7, 3}},
       0,
       std::string(testkit::kNewHistory)},
      {"stamp",
       NewRecord::stamp_continuation,
       {"12345", {2026, 7, 3}},
       0,
       std::string(testkit::kStamp)},
      {"year too wide",
       NewRecord::stamp_continuation,
       {"12345", {-5, 12, 31}},
       0,
       "           (****1231" + std::string(testkit::kStamp.substr(20))},
      {"ENDENTRY", NewRecord::endentry, {}, 0, "ENDENTRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lay_out_fields(c.kind, c.values, c.subentry_number), c.line);
    // Into a buffer of earlier columns, none of which may show through.
    Record record;
    record.load(std::string(80, 'X'));
    lay_out_fields_into(record, c.kind, c.values, c.subentry_number);
    EXPECT_EQ(record.text(), c.line);
  }
  // An empty entry number must not shorten the HISTORY line, which still comes to 65 characters.
  EXPECT_EQ(lay_out_fields(NewRecord::new_history, {"", {2026, 7, 3}}).size(),
            65u);
}

TEST(NewSubentRecords, EachNumberAsTheFullLayOutPutsIt) {
  // One record laid out for the run: a number in asterisks must not show
  // through the numbers after it.
  const FieldValues values{"D1234", {2011, 6, 14}};
  NewSubentRecords records(values);
  // The order matters: 8 follows the asterisks of 1000, and 0 follows 999, so all three digits
  // must be rewritten each time.
  for (const std::int32_t number : {7, 1000, 8, -1, 999, 0, 12}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(records.with_number(number).text(),
              lay_out_fields(NewRecord::new_subent, values, number));
  }
}

TEST(WriteFields, WritesTheLineWithItsEnd) {
  StringSink sink;
  OutputFile output(std::make_unique<ForwardingSink>(sink), "out.exf");
  WRITE_FIELDS(output, NewRecord::new_subent, {"12345", {2026, 7, 3}}, 1);
  WRITE_FIELDS(output, NewRecord::endentry, {});
  // Closed before the comparison, so the test does not depend on when the output hands its bytes
  // to the sink.
  output.close();
  EXPECT_EQ(sink.text(), "SUBENT    C   12345001   20260703\r\nENDENTRY\r\n");
}

}  // namespace
}  // namespace exfor
