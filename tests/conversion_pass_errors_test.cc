// Read and write errors in the conversion pass: each ends the run with a
// Failure, adds no ENDENTRY record, and leaves what was written.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "testing/pass_run.h"

namespace exfor::testkit {
namespace {

struct ReadErrorCase {
  std::string_view name;
  std::vector<std::string_view> input;
  std::size_t readable_lines;  // the read of the line after these fails
  std::vector<std::string_view> output;
};

TEST(PassErrorsTest, ReadErrorAnywhereIsAFailure) {
  const std::vector<ReadErrorCase> cases = {
      {"first record", {"ENTRY", "SUBENT"}, 0, {}},
      {"head of a cycle while copying",
       {"SUBENT", "BIB", "ENDBIB", "DATA", "ENDSUBENT"},
       4,
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB", kNewHistory,
        "ENDBIB", "DATA"}},
      {"record after SUBENT",
       {"ENTRY", "SUBENT", "BIB"},
       2,
       {kNewEntry, "SUBENT    C   12345001   20260703"}},
      {"look-ahead read of a block",
       {"ENTRY", "TITLE      X", "AUTHOR"},
       2,
       {kNewEntry, "TITLE      X"}},
      {"look-ahead read of a HISTORY block, before its stamp",
       {"SUBENT", "BIB", "HISTORY    (770101)", "ENDBIB"},
       3,
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB",
        "HISTORY    (19770101)"}},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = input_lines(c.input);
    // One byte of the next line can be read, then reading fails.
    std::size_t readable = 1;
    for (std::size_t i = 0; i < c.readable_lines; ++i)
      readable += c.input[i].size() + 1;
    PassFaults faults;
    faults.read_chunk = 1;
    faults.read_fail_after = readable;
    const PassRun run = run_pass(input, faults);
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(FailureKind::read_error, run.failure->kind());
    EXPECT_EQ("12345.txt", run.failure->file());
    EXPECT_EQ(output_lines(c.output), run.output);
  }
}

TEST(PassErrorsTest, LineOver80CharactersIsAFailureNamingTheLine) {
  const std::string long_line(81, 'X');
  const std::string line80(80, '7');
  const std::vector<ReadErrorCase> cases = {
      {"first record", {long_line}, 0, {}},
      {"head of a cycle",
       {"SUBENT", "BIB", long_line},
       2,
       {kNewEntry, "SUBENT    C   12345001   20260703", "BIB"}},
      {"look-ahead read",
       {"ENTRY", "TITLE      X", long_line, "ENDENTRY"},
       2,
       {kNewEntry, "TITLE      X"}},
      {"80 characters are a record",
       {"ENTRY", line80, long_line},
       2,
       {kNewEntry, line80}},
  };
  for (const ReadErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PassRun run = run_pass(input_lines(c.input));
    ASSERT_TRUE(run.failure);
    EXPECT_EQ(FailureKind::line_too_long, run.failure->kind());
    EXPECT_EQ("12345.txt", run.failure->file());
    EXPECT_EQ(static_cast<std::int64_t>(c.readable_lines + 1),
              run.failure->line());
    EXPECT_NE(std::string(run.failure->what()).find("12345.txt"),
              std::string::npos);
    EXPECT_EQ(output_lines(c.output), run.output);
  }
}

// A long data section, so that the output is passed on in several writes
// and the failing one comes while records are being copied.
std::string long_entry() {
  std::string input = input_lines({"ENTRY", "SUBENT", "BIB", "ENDBIB", "DATA"});
  for (int i = 0; i < 100000; ++i) input += " 1.0        2.0        3.0\n";
  return input;
}

TEST(PassErrorsTest, WriteErrorWhileCopyingIsAFailureAndKeepsWhatWasWritten) {
  const std::string input = long_entry();
  const PassRun complete = run_pass(input);
  ASSERT_FALSE(complete.failure);
  ASSERT_GT(complete.output.size(), 2500000u);

  PassFaults faults;
  faults.write_fail_after = 1500000;
  const PassRun run = run_pass(input, faults);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(FailureKind::write_error, run.failure->kind());
  EXPECT_EQ("12345.exf", run.failure->file());
  // What reached the file is the start of the complete output, without the
  // closing ENDENTRY record.
  EXPECT_GT(run.output.size(), 0u);
  EXPECT_LE(run.output.size(), 1500000u);
  EXPECT_EQ(complete.output.substr(0, run.output.size()), run.output);
}

TEST(PassErrorsTest, WriteErrorEndsThePassAtTheWriteThatFails) {
  const std::string input = long_entry();
  PassFaults faults;
  faults.write_fail_after = 1500000;
  const PassRun run = run_pass(input, faults);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(FailureKind::write_error, run.failure->kind());
  // The second piece of output fails, at about 2 MiB of the 2.8 MB that the
  // whole run would write: the pass stops there instead of reading on.
  EXPECT_LT(run.input_read, input.size() * 9 / 10);
}

TEST(PassErrorsTest, WriteErrorOfTheLastRecordsIsAFailure) {
  PassFaults faults;
  faults.write_fail_after = 40;
  const PassRun run = run_pass(input_lines({"ENTRY", "SUBENT", "BIB"}), faults);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(FailureKind::write_error, run.failure->kind());
  EXPECT_EQ("12345.exf", run.failure->file());
  EXPECT_LE(run.output.size(), 40u);
}

TEST(PassErrorsTest, EchoWriteErrorIsAFailure) {
  PassFaults faults;
  faults.console_fail_after = 10;
  const PassRun run =
      run_pass(input_lines({"ENTRY", "TITLE      X", "AUTHOR"}), faults);
  ASSERT_TRUE(run.failure);
  EXPECT_EQ(FailureKind::write_error, run.failure->kind());
}

}  // namespace
}  // namespace exfor::testkit
