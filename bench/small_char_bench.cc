// Time of the lower-casing engine in full mode on typical free-text records
// and on the free text of whole bibliographic sections.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "case_conversion/scanners.h"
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

// Bibliographic records as the sections of real entries hold them: mostly a
// code and a little text, some long free text.
constexpr std::string_view kSection[] = {
    "TITLE      RECENT RESEARCH IN NEUTRON DOSIMETRY AND DAMAGE",
    "            ANALYSIS FOR MATERIALS IRRADIATIONS.",
    "FACILITY   (VDG) 5.5 MEV VAN DE GRAAFF ACCELERATOR",
    "METHOD     (ACTIV) ALL SAMPLES COUNTED AT LEAST TWICE AT DIFFERENT",
    "                   DECAY TIMES. IN THE CASE OF MULTIPLE GAMMA RAYS,",
    "                   THE RESULTS WERE AVERAGED.",
    "DETECTOR   (GELI)",
    "REACTION   (26-FE-54(N,P)25-MN-54,,SIG)",
    "DECAY-DATA (25-MN-54,312.7D,DG,834.8,0.99975)",
    "SAMPLE     ENRICHED TO 93 PC IN MO-92. THICKNESS 40 MG/CM2.",
    "CORRECTION CORRECTED FOR ABSORPTION, FINITE SOLID ANGLES, AND",
    "            ROOM-RETURN EFFECTS.",
    "ERR-ANALYS (DATA-ERR) RELATIVE ACCURACY",
    "STATUS     (APRVD) DATA TAKEN FROM THESIS.",
    "EN-SEC     (E,GAMMA) ENERGY OF THE GAMMA RAY IN KEV",
    "COMMENT    CROSS SECTIONS RELATIVE TO THE AL-27(N,A) REACTION AT",
    "           14.8 MEV, SEE ALSO THE C.M. DATA OF ET AL.",
};

// The records of the bibliographic sections of the file that
// SMALL_CHAR_TEXT names (real entries, say), or the ones above.
std::vector<Record> section_records() {
  std::vector<Record> records;
  auto add = [&records](std::string_view line) {
    if (line.size() > 75) return;
    Record record;
    record.load(line);
    records.push_back(record);
  };
  const char* path = std::getenv("SMALL_CHAR_TEXT");
  if (path == nullptr) {
    for (std::string_view line : kSection) add(line);
    return records;
  }
  std::ifstream in(path);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("BIB ", 0) == 0) {
      inside = true;
    } else if (line.rfind("ENDBIB", 0) == 0) {
      inside = false;
    } else if (inside) {
      add(line);
    }
  }
  return records;
}

// The ranges that the pass converts: after a code in parentheses from
// column 12, otherwise from column 11; the case state goes from record to
// record.
void BM_BibliographicSections(benchmark::State& state) {
  const std::vector<Record> originals = section_records();
  std::vector<int> firsts;
  for (const Record& record : originals) {
    const int length = record.RECORD_LEN();
    firsts.push_back(record.column(12) == '(' ? NUMB_BRAC(record, length) : 11);
  }
  std::int32_t case_state = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < originals.size(); ++i) {
      Record record = originals[i];
      if (firsts[i] < record.RECORD_LEN()) {
        SMALL_CHAR(record, firsts[i], record.RECORD_LEN(), case_state, false);
      }
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(originals.size()));
  state.counters["records"] = static_cast<double>(originals.size());
}
BENCHMARK(BM_BibliographicSections);

}  // namespace
}  // namespace exfor
