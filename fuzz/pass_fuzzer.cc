// Fuzz target: arbitrary bytes as the input file of the conversion pass, run
// in memory with a fixed date and ACC_NUM. Besides crashes and sanitizer
// reports, every run must have the properties of testing/pass_properties.h,
// and the output must not depend on how the input arrives in chunks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/pass_properties.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using exfor::testing::check_pass_properties;
  using exfor::testing::PassFaults;
  using exfor::testing::PassRun;
  using exfor::testing::run_pass;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  const PassRun whole = run_pass(input);
  if (std::string problem = check_pass_properties(input, whole);
      !problem.empty()) {
    finding(problem);
  }

  // The same bytes in small reads, so that lines span refills of the reader.
  PassFaults faults;
  faults.read_chunk = 1 + size % 13;
  const PassRun pieces = run_pass(input, faults);
  const auto failure_of = [](const PassRun& run) {
    return run.failure ? std::string(run.failure->what()) : std::string();
  };
  if (pieces.output != whole.output || pieces.console != whole.console ||
      failure_of(pieces) != failure_of(whole)) {
    finding("reading in chunks of " + std::to_string(faults.read_chunk) +
            " bytes changes the run");
  }
  return 0;
}
