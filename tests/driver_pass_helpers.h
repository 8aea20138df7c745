// Runs the conversion pass in memory for the pass tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/pass.h"
#include "record_io/failure.h"
#include "record_io/record_io.h"
#include "test_paths.h"
#include "testing/files.h"
#include "testing/string_io.h"

namespace exfor::testing {

/// Hands writes on to a sink that the test owns, so that what reached it
/// can be read after the output file is gone. Once a write has failed every
/// later one fails too, as on a disk that went bad.
class SharedSink : public ByteSink {
 public:
  explicit SharedSink(StringSink& target) : target_(target) {}
  bool write(const char* data, std::size_t size) override {
    failed_ = failed_ || !target_.write(data, size);
    return !failed_;
  }
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    failed_ = failed_ || !target_.write_at(offset, data, size);
    return !failed_;
  }
  bool close() override { return !failed_ && target_.close(); }

 private:
  StringSink& target_;
  bool failed_ = false;
};

struct PassRun {
  std::string output;   // what reached the output file
  std::string console;  // the echo
  std::optional<Failure> failure;
};

struct PassFaults {
  std::size_t read_fail_after =
      0;  // bytes of the input readable before an error
  std::size_t write_fail_after = 0;  // bytes of output accepted before an error
  std::size_t read_chunk = 65536;
  std::size_t console_fail_after = 0;  // bytes of echo accepted before an error
};

/// Converts `input`, by default with accession number 12345 on 3 July 2026.
inline PassRun run_pass(const std::string& input, PassFaults faults = {},
                        std::string_view ACC_NUM = "12345",
                        Date date = Date{2026, 7, 3}) {
  StringSink output_sink(faults.write_fail_after);
  StringSink console_sink(faults.console_fail_after);
  StringSource typed("");
  PassRun run;
  {
    InputFile in(std::make_unique<StringSource>(input, faults.read_chunk,
                                                faults.read_fail_after),
                 "12345.txt");
    OutputFile out(std::make_unique<SharedSink>(output_sink), "12345.exf");
    Console console(typed, console_sink);
    try {
      run_conversion_pass(in, out, console, ACC_NUM, date);
    } catch (const Failure& failure) {
      run.failure = failure;
    }
  }
  run.output = output_sink.text();
  run.console = console_sink.text();
  return run;
}

/// Records as lines ending in a line feed, as an input file holds them.
inline std::string input_lines(const std::vector<std::string_view>& records) {
  std::string text;
  for (std::string_view r : records) (text += r) += '\n';
  return text;
}

/// Records as lines ending in CR LF, as the output file and console hold them.
inline std::string output_lines(const std::vector<std::string_view>& records) {
  std::string text;
  for (std::string_view r : records) (text += r) += "\r\n";
  return text;
}

/// The 80 buffer columns that an echo shows: `text` in front of `behind`
/// (what earlier records left), code 0 where nothing was ever stored.
inline std::string buffer_columns(std::string_view text,
                                  std::string_view behind = {}) {
  std::string columns(behind);
  columns.resize(80, '\0');
  columns.replace(0, text.size(), text);
  return columns;
}

/// The bytes of a file in the test fixtures.
inline std::string read_fixture(const std::string& name) {
  return read_file(std::filesystem::path(kFixtureDir) / name);
}

inline constexpr std::string_view kNewEntry =
    "ENTRY     C      12345   20260703";
inline constexpr std::string_view kStamp =
    "           (20260703A) QZ:Updated to new date formats,lower case.";
inline constexpr std::string_view kNewHistory =
    "HISTORY    (20260703A) QZ:Updated to new date formats,lower case.";

}  // namespace exfor::testing
