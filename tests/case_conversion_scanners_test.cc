// Tests of the column scanners that find where lowering starts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "case_conversion/scanners.h"
#include "record_io/record.h"

namespace exfor {
namespace {

Record record_of(std::string_view earlier, std::string_view line) {
  Record record;
  record.load(earlier);
  record.load(line);
  return record;
}

TEST(NumbSymbTest, GivesTheColumnAfterTheLastSeparator) {
  struct Case {
    std::string_view line;
    int from;
    int to;
    char character;
    int result;
  };
  const Case cases[] = {
      {"AUTHOR      J.R.ALPHA", 13, 21, '.', 17},
      {"AUTHOR      ALPHA", 13, 17, '.', 14},
      {"REFERENCE  (J,PR,12,345,1975)", 13, 29, ',', 25},
      // Column from itself is never looked at.
      {"AUTHOR      .ALPHA", 13, 18, '.', 14},
      {"AUTHOR      A.", 13, 14, '.', 15},    // separator in column to
      {"AUTHOR      A.B.", 13, 13, '.', 14},  // from not below to
      {"AUTHOR      A.B.", 15, 13, '.', 16},
      {"AUTHOR      A.B.C", 13, 15, '.', 15},  // columns past to are not seen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " from " + std::to_string(c.from) +
                 " to " + std::to_string(c.to));
    EXPECT_EQ(c.result,
              NUMB_SYMB(record_of({}, c.line), c.from, c.to, c.character));
  }
}

TEST(NumbBracTest, GivesTheColumnThatClosesTheCode) {
  struct Case {
    std::string_view line;
    int last;
    int result;
    std::string_view earlier = {};
  };
  const Case cases[] = {
      {"REFERENCE  (J,PR,12,345,1975) NEW DATA", 38, 29},
      {"REFERENCE  ((A)B) REST", 22, 17},
      {"REFERENCE  (J,PR,12,", 20, 20},  // the code goes on
      {"INSTITUTE  ABC", 14, 12},        // no bracket balances at once
      // A ")" first runs the closing count ahead until the counts meet.
      {"INSTITUTE  ))((X", 16, 15},
      {"INSTITUTE  )(X", 14, 13},
      {"INSTITUTE  ))(X", 15, 15},
      // A last below 12 is never met: the scan goes on past it until the
      // brackets balance.
      {"INST", 4, 15, "INSTITUTE  (AB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " last " + std::to_string(c.last));
    EXPECT_EQ(c.result, NUMB_BRAC(record_of(c.earlier, c.line), c.last));
  }
}

TEST(NumbBracTest, StopsAtColumnEightyWhenLastIsNeverMet) {
  Record record;
  record.load("INSTITUTE  (" + std::string(68, 'A'));
  record.load("INST");
  EXPECT_EQ(4, NUMB_BRAC(record, 4));
  record.load("INSTITUTE  (" + std::string(67, 'A') + ")");
  record.load("INST");
  EXPECT_EQ(80, NUMB_BRAC(record, 4));
}

/// The column-by-column scan that NUMB_BRAC must agree with.
int reference_numb_brac(const Record& text, int last) {
  int opening = 0;
  int closing = 0;
  for (int c = 12; c <= Record::kColumns; ++c) {
    if (text.column(c) == '(') ++opening;
    if (text.column(c) == ')') ++closing;
    if (opening == closing) return c;
    if (c == last) break;
  }
  return last;
}

// Brackets at every column, the word boundaries at columns 64 and 65
// included, behind and before `last`, with earlier records showing through.
TEST(NumbBracTest, AgreesWithTheColumnByColumnScan) {
  std::mt19937 random(20);
  const std::string_view alphabet = "((()))A ,";
  for (int round = 0; round < 20000; ++round) {
    std::string earlier(80, ' ');
    std::string line(random() % 81, ' ');
    for (char& ch : earlier) ch = alphabet[random() % alphabet.size()];
    for (char& ch : line) ch = alphabet[random() % alphabet.size()];
    if (line.size() >= 12 && random() % 2 == 0) line[11] = '(';
    const Record record = record_of(earlier, line);
    for (int last = 0; last <= 81; ++last) {
      ASSERT_EQ(reference_numb_brac(record, last), NUMB_BRAC(record, last))
          << earlier << " / " << line << " last " << last;
    }
  }
}

}  // namespace
}  // namespace exfor
