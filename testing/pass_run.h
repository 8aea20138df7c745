// The conversion pass run in memory for tests and the fuzz target: a fixed
// accession number and date, input and output held as strings, and faults
// that can be set by name.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_conversion/word_forms.h"
#include "conversion/pass_events.h"
#include "platform/date.h"
#include "record_io/failure.h"
#include "testing/string_io.h"

namespace exfor::testkit {

/// The run that the pass tests use unless they say otherwise.
inline constexpr std::string_view kPassAccNum = "12345";
inline constexpr Date kPassDate{2026, 7, 3};
inline constexpr std::string_view kPassInputName = "12345.txt";
inline constexpr std::string_view kPassOutputName = "12345.exf";

/// The records that such a run writes afresh.
inline constexpr std::string_view kNewEntry =
    "ENTRY     C      12345   20260703";
inline constexpr std::string_view kNewSubentPrefix = "SUBENT    C   12345";
/// What follows the subentry number in a new SUBENT record: the date.
inline constexpr std::string_view kSubentDate = "   20260703";
inline constexpr std::string_view kNewHistory =
    "HISTORY    (20260703A) QZ:Updated to new date formats,lower case.";
inline constexpr std::string_view kStamp =
    "           (20260703A) QZ:Updated to new date formats,lower case.";
inline constexpr std::string_view kEndentry = "ENDENTRY";

/// What one run of the pass left behind.
struct PassRun {
  std::string output;              // the bytes that reached the output file
  std::string console;             // the bytes of the echo
  std::optional<Failure> failure;  // set when the pass threw a Failure
  std::size_t input_read = 0;      // the bytes the pass took from the input
};

/// Where the run's streams go wrong; every field at its default is a run
/// without faults.
struct PassFaults {
  std::size_t read_chunk = 65536;  // most bytes that one read serves
  /// > 0: the read that would pass this many input bytes fails.
  std::size_t read_fail_after = 0;
  /// > 0: the output write that would pass this many bytes fails, and every
  /// later one.
  std::size_t write_fail_after = 0;
  /// > 0: the same for the echo on the console.
  std::size_t console_fail_after = 0;
};

/// Converts `input`, by default with ACC_NUM 12345 on 3 July 2026, reading
/// from 12345.txt and writing to 12345.exf, with `word_forms` and `observer`
/// when given. Exceptions other than Failure pass through.
PassRun run_pass(std::string_view input, const PassFaults& faults = {},
                 std::string_view ACC_NUM = kPassAccNum, Date date = kPassDate,
                 const WordForms* word_forms = nullptr,
                 PassObserver* observer = nullptr);

/// Records as lines ending in a line feed, as an input file holds them.
std::string input_lines(const std::vector<std::string_view>& records);

/// Records as lines ending in CR LF, as the output file and console hold them.
std::string output_lines(const std::vector<std::string_view>& records);

/// The 80 buffer columns that an echo shows: `text` in front of `behind`
/// (what earlier records left), code 0 where nothing was ever stored.
std::string buffer_columns(std::string_view text, std::string_view behind = {});

}  // namespace exfor::testkit
