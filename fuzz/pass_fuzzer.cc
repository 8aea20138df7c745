// Fuzz target: arbitrary bytes as the input file of the conversion pass, run
// in memory with a fixed date and ACC_NUM. Besides crashes and sanitizer
// reports, every run must have the properties of testing/pass_properties.h,
// and the output must not depend on how the input arrives in chunks nor on
// an observer of the pass, whose events name records of the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion/pass_events.h"
#include "testing/pass_properties.h"

namespace {

/// Keeps the lowest and highest record number of the events it hears.
class LineRange : public exfor::PassObserver {
 public:
  void on_event(exfor::PassEventKind, std::int64_t line,
                std::string_view) override {
    if (line < lowest) lowest = line;
    if (line > highest) highest = line;
  }
  std::int64_t lowest = INT64_MAX;
  std::int64_t highest = 0;
};

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using exfor::testkit::check_pass_properties;
  using exfor::testkit::PassFaults;
  using exfor::testkit::PassRun;
  using exfor::testkit::run_pass;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  const PassRun whole = run_pass(input);
  if (std::string problem = check_pass_properties(input, whole);
      !problem.empty()) {
    finding(problem);
  }

  // The same bytes in small reads, so that lines span refills of the reader,
  // heard by an observer.
  PassFaults faults;
  faults.read_chunk = 1 + size % 13;
  LineRange events;
  const PassRun pieces = run_pass(input, faults, exfor::testkit::kPassAccNum,
                                  exfor::testkit::kPassDate, nullptr, &events);
  std::int64_t lines = 1;
  for (char c : input) lines += c == '\n' ? 1 : 0;
  if (events.highest > 0 && (events.lowest < 1 || events.highest > lines)) {
    finding("an event names record " + std::to_string(events.lowest) + " or " +
            std::to_string(events.highest) + " of " + std::to_string(lines) +
            " lines");
  }
  const auto failure_of = [](const PassRun& run) {
    return run.failure ? std::string(run.failure->what()) : std::string();
  };
  if (pieces.output != whole.output || pieces.console != whole.console ||
      failure_of(pieces) != failure_of(whole)) {
    finding("reading in chunks of " + std::to_string(faults.read_chunk) +
            " bytes, with an observer, changes the run");
  }
  return 0;
}
