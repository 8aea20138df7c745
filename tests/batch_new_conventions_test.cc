// Whether a file is already in the new conventions, judged from its first
// record and its first bibliographic section.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "batch/new_conventions.h"

namespace exfor {
namespace {

// Feeds judge_new_conventions byte strings built from a few shared records and compares both the
// test that decided and the line it names. Input marked as all read has a verdict in every case,
// while cut input has one only if the bytes at hand already settle the matter.
const std::string kEntry = "ENTRY            10001   20250101\n";
const std::string kSubentBib =
    "SUBENT        10001001   20250101\nBIB                  2          2\n";
// The lower case letters here are what keeps a section from counting as capitals only.
const std::string kTitle = "TITLE      Neutron capture of Au-197\n";
const std::string kEnd = "ENDBIB               2\n";

struct Case {
  const char* label;
  std::string bytes;
  bool all_read;
  std::optional<NewConventionsTest> test;  // nullopt: more bytes wanted
  // Counted from 1; it stays 0 where the verdict names no line, and is not compared where no
  // verdict is expected.
  std::int64_t line = 0;
};

TEST(NewConventionsJudge, EachTestDecides) {
  const Case cases[] = {
      {"all three hold",
       kEntry + kSubentBib + kTitle + "HISTORY    (20250101C)\n" + kEnd, true,
       NewConventionsTest::all_hold, 4},
      {"an eight-digit ENTRY date over capitals",
       kEntry + kSubentBib + "TITLE      NEUTRON CAPTURE\n" + kEnd, true,
       NewConventionsTest::capitals_only},
      {"mixed text under a six-digit ENTRY date",
       "ENTRY            10001     250101\n" + kSubentBib + kTitle + kEnd, true,
       NewConventionsTest::entry_date},
      {"a six-digit date in a HISTORY continuation record",
       kEntry + kSubentBib + kTitle + "HISTORY    (20250101C)\n" +
           "           (850312A) Corrected\n" + kEnd,
       true, NewConventionsTest::six_digit_history, 6},
      {"an eight-digit HISTORY date, or six digits outside HISTORY, count not",
       kEntry + kSubentBib + kTitle + "HISTORY    (19850312C)\n" +
           "REFERENCE  (R,XYZ,850312)\nCOMMENT    (850312)\n" + kEnd,
       true, NewConventionsTest::all_hold, 4},
      {"lower case only after ENDBIB, in the keyword field or behind 66",
       kEntry + kSubentBib + "Title      NEUTRON CAPTURE" +
           std::string(40, ' ') + "10001001x\n" + kEnd + kTitle,
       true, NewConventionsTest::capitals_only},
      {"CR LF line ends and a first line cut by the end of the bytes",
       "ENTRY            10001   20250101\r\nBIB\r\n" + kTitle, true,
       NewConventionsTest::all_hold, 3},
      {"an empty file", "", true, NewConventionsTest::entry_date},
      {"an incomplete first line wants more", "ENTRY            10001   2025",
       false, std::nullopt},
      {"a section not yet ended wants more", kEntry + kSubentBib + kTitle,
       false, std::nullopt},
      {"a failing first line needs no more", "ENTRY  850312\nBIB\n", false,
       NewConventionsTest::entry_date},
      {"a six-digit HISTORY date needs no more",
       kEntry + kSubentBib + "HISTORY    (850312C)\n", false,
       NewConventionsTest::six_digit_history, 4},
      {"at the limit the verdict is on what was read",
       kEntry + kSubentBib + kTitle + "COMMENT    ...", true,
       NewConventionsTest::all_hold, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto verdict = judge_new_conventions(c.bytes, c.all_read);
    // Stops the whole test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(c.test.has_value(), verdict.has_value());
    if (!verdict) continue;
    EXPECT_EQ(*c.test, verdict->test);
    EXPECT_EQ(c.line, verdict->line);
  }
}

}  // namespace
}  // namespace exfor
