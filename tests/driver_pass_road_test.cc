// A typical entry through the whole pass, compared byte for byte with the
// expected output file and console echo.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "test_paths.h"
#include "driver_pass_helpers.h"

namespace exfor::testing {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream file(std::string(kFixtureDir) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Two subentries: the first with TITLE and its two continuation records,
// AUTHOR, a generic keyword, REFERENCE, HISTORY with a continuation record,
// then COMMON and DATA copied; the second renumbered and converted without a
// stamp, its data copied, and the input's own ENDENTRY kept as the only one.
TEST(PassRoadTest, TypicalEntryGivesExpectedFileAndEcho) {
  const PassRun run = run_pass(fixture("pass_road.txt"));
  ASSERT_FALSE(run.failure) << run.failure->what();
  EXPECT_EQ(fixture("pass_road.exf"), run.output);
  EXPECT_EQ(fixture("pass_road.console"), run.console);
}

}  // namespace
}  // namespace exfor::testing
