// Cases of the conversion pass: records in, the records expected out.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exfor::testkit {

/// One record of a case, from a literal, a std::string or a constant.
struct CaseRecord {
  CaseRecord(const char* text) : text(text) {}             // NOLINT: implicit
  CaseRecord(std::string text) : text(std::move(text)) {}  // NOLINT
  CaseRecord(std::string_view text) : text(text) {}        // NOLINT
  std::string text;
};

struct PassCase {
  std::string name;
  std::vector<CaseRecord> input;
  std::vector<CaseRecord> output;
};

/// Runs each case through the pass in memory (pass_run.h), in a fresh run,
/// and expects its output exactly, without a failure.
void expect_pass_output(const std::vector<PassCase>& cases);

/// The same for records after an ENTRY record and before any SUBENT record,
/// where they are converted but get no stamp: the new ENTRY record and the
/// closing ENDENTRY record go around each case's output.
void expect_pass_output_after_entry(const std::vector<PassCase>& cases);

}  // namespace exfor::testkit
