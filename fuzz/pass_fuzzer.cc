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
  using exfor::testing::run_pass_in_memory;
  std::string_view input(reinterpret_cast<const char*>(data), size);

  exfor::testing::PropertyRun whole = run_pass_in_memory(input);
  if (std::string problem = check_pass_properties(input, whole);
      !problem.empty()) {
    finding(problem);
  }

  // The same bytes in small reads, so that lines span refills of the reader.
  std::size_t chunk = 1 + size % 13;
  exfor::testing::PropertyRun pieces = run_pass_in_memory(input, chunk);
  if (pieces.output != whole.output || pieces.console != whole.console ||
      pieces.failure != whole.failure ||
      pieces.failure_line != whole.failure_line) {
    finding("reading in chunks of " + std::to_string(chunk) +
            " bytes changes the run");
  }
  return 0;
}
