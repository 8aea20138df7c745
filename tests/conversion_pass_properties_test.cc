// Every fixture and every fuzz seed (the inputs that once found a fault
// included) run through the conversion pass in memory and must have the
// properties that the fuzz target checks, whole and read in small pieces.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_paths.h"
#include "testing/files.h"
#include "testing/pass_properties.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> property_inputs() {
  std::vector<fs::path> files;
  const fs::path fixtures(kFixtureDir);
  const fs::path seeds =
      fixtures.parent_path().parent_path() / "fuzz" / "corpus";
  for (const fs::path& dir : {fixtures, seeds}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

TEST(PassPropertiesTest, HoldForEveryFixtureAndFuzzSeed) {
  const std::vector<fs::path> files = property_inputs();
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string input = read_file(file);
    const PassRun whole = run_pass(input);
    EXPECT_EQ(check_pass_properties(input, whole), "");
    for (std::size_t chunk : {1, 7, 81}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      PassFaults faults;
      faults.read_chunk = chunk;
      const PassRun pieces = run_pass(input, faults);
      EXPECT_EQ(pieces.output, whole.output);
      EXPECT_EQ(pieces.console, whole.console);
    }
  }
}

}  // namespace
}  // namespace exfor::testkit
