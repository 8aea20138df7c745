// Time of the lower-casing engine in full mode on typical free-text records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>

#include "case_conversion/small_char.h"
#include "record_io/record.h"

namespace exfor {
namespace {

// Each iteration converts a fresh copy of the record, as the conversion pass
// does once per record; the copy of 84 bytes is part of the time.
void convert(benchmark::State& state, std::string_view line) {
  Record original;
  original.load(line);
  for (auto _ : state) {
    Record record = original;
    std::int32_t case_state = 0;
    SMALL_CHAR(record, 12, record.RECORD_LEN(), case_state, false);
    benchmark::DoNotOptimize(record);
    benchmark::DoNotOptimize(case_state);
  }
}

void BM_FreeText66(benchmark::State& state) {
  convert(state,
          "TITLE      NEUTRON CAPTURE CROSS SECTION OF FE-56 AT 14 MEV. DATA.");
}
BENCHMARK(BM_FreeText66);

void BM_Record80(benchmark::State& state) {
  convert(state,
          "           1.2 EV TO 3 KEV, NAI AND CSI DETECTORS, C.M. SYSTEM, "
          "E(N) TO BE DONE.");
}
BENCHMARK(BM_Record80);

}  // namespace
}  // namespace exfor
