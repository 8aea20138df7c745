// Cases of the conversion pass.
#include "testing/pass_cases.h"

#include <gtest/gtest.h>

#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

// Runs tables of cases through the pass and compares whole outputs, with one loop serving both the
// bare and the framed form. The lines are views into the cases' own strings, so the cases must
// outlive each run.
std::vector<std::string_view> views(const std::vector<CaseRecord>& records) {
  std::vector<std::string_view> lines;
  // Two spare places let the framing add a record at each end without reallocating.
  lines.reserve(records.size() + 2);
  for (const CaseRecord& record : records) lines.push_back(record.text);
  return lines;
}

void expect_framed(const std::vector<PassCase>& cases, bool after_entry) {
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string_view> input = views(c.input);
    std::vector<std::string_view> output = views(c.output);
    if (after_entry) {
      input.insert(input.begin(), "ENTRY");
      output.insert(output.begin(), kNewEntry);
      output.push_back(kEndentry);
    }
    const PassRun run = run_pass(input_lines(input));
    // ASSERT leaves the function, so a failed run skips the remaining cases, while a mismatch
    // below lets them go on.
    ASSERT_FALSE(run.failure) << run.failure->what();
    EXPECT_EQ(output_lines(output), run.output);
  }
}

}  // namespace

void expect_pass_output(const std::vector<PassCase>& cases) {
  expect_framed(cases, false);
}

void expect_pass_output_after_entry(const std::vector<PassCase>& cases) {
  expect_framed(cases, true);
}

}  // namespace exfor::testkit
