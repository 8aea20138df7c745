// The plan of a batch on the fake platform: what is taken and refused, the
// output names (beside the input and mirrored under -o), the collisions
// that the file system's comparison of names makes, and the order in which
// the folders take turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/plan.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testing::FakePlatform;

/// "input -> output" for each job in the order the workers take them.
std::vector<std::string> planned(FakePlatform& platform,
                                 const BatchOptions& options) {
  const Plan plan = make_plan(platform, platform, options);
  std::vector<std::string> jobs;
  for (std::uint32_t index : plan.order) {
    const Plan::Job& job = plan.job(index);
    jobs.push_back(input_of(plan, job, platform.path_style()) + " -> " +
                   output_of(plan, job, platform.path_style()));
  }
  return jobs;
}

TEST(Plan, FoldersTakeTurnsAndHiddenOrUnwantedNamesStayOut) {
  FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
  for (const char* name :
       {"lib/a/10001.txt", "lib/a/10002.x4", "lib/a/10003.txt",
        "lib/b/20001.txt", "lib/c/30001.txt", "lib/c/30002.txt",
        "lib/c/30003.dat", "lib/.hidden/40001.txt", "lib/c/.40002.txt"}) {
    platform.add_file(name, "x");
  }
  platform.add_link("lib/c/loop", "lib");  // never walked into
  BatchOptions options;
  options.paths = {"lib"};
  EXPECT_EQ(planned(platform, options),
            (std::vector<std::string>{
                "lib/a/10001.txt -> lib/a/10001.exf",
                "lib/b/20001.txt -> lib/b/20001.exf",
                "lib/c/30001.txt -> lib/c/30001.exf",
                "lib/a/10002.x4 -> lib/a/10002.exf",
                "lib/c/30002.txt -> lib/c/30002.exf",
                "lib/a/10003.txt -> lib/a/10003.exf",
            }));
  EXPECT_EQ(make_plan(platform, platform, options).total_bytes, 6u);
}

TEST(Plan, OutputsMirrorTheTreeUnderTheOutputFolder) {
  for (PathStyle style : {PathStyle::posix, PathStyle::windows}) {
    const bool windows = style == PathStyle::windows;
    const auto at = [&](std::string name) {
      if (windows) {
        for (char& c : name) c = c == '/' ? '\\' : c;
      }
      return name;
    };
    SCOPED_TRACE(windows ? "windows" : "posix");
    FakePlatform platform(Date{}, "/w", style, "");
    platform.add_file(at("lib/100/10001.txt"), "x");
    platform.add_file(at("lib/200/sub/20001.x4"), "x");
    platform.add_file(at("single/30001.dat"), "x");
    BatchOptions options;
    options.paths = {at("lib"), at("single/30001.dat")};
    options.output_dir = at("out/deep");
    EXPECT_EQ(planned(platform, options),
              (std::vector<std::string>{
                  at("lib/100/10001.txt -> out/deep/100/10001.exf"),
                  at("lib/200/sub/20001.x4 -> out/deep/200/sub/20001.exf"),
                  at("single/30001.dat -> out/deep/30001.exf"),
              }));
  }
}

TEST(Plan, TwoInputsForOneOutputAreBothRefusedAsTheFileSystemComparesNames) {
  struct Case {
    const char* label;
    PathStyle style;
    std::vector<std::string> files;  // all named on the command line
    std::size_t refused;
  } cases[] = {
      {"posix: one stem, two extensions",
       PathStyle::posix,
       {"d/10001.txt", "d/10001.x4", "d/10002.txt"},
       2},
      {"posix: case counts",
       PathStyle::posix,
       {"d/A0001.txt", "d/a0001.x4"},
       0},
      {"windows: case does not count",
       PathStyle::windows,
       {"C:\\d\\A0001.txt", "C:\\d\\a0001.x4", "C:\\d\\10002.txt"},
       2},
      {"windows: \"/\" is \"\\\"",
       PathStyle::windows,
       {"C:\\d/10001.txt", "C:\\d\\10001.x4"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform(Date{}, "/w", c.style, "");
    BatchOptions options;
    for (const std::string& name : c.files) {
      platform.add_file(name, "x");
      options.paths.push_back(name);
    }
    const Plan plan = make_plan(platform, platform, options);
    EXPECT_EQ(plan.refusals.size(), c.refused);
    EXPECT_EQ(plan.order.size(), c.files.size() - c.refused);
    for (const std::string& refusal : plan.refusals) {
      EXPECT_NE(refusal.find("another input would write the same output file"),
                std::string::npos)
          << refusal;
    }
  }
}

TEST(Plan, WhatIsNamedButCannotBeConvertedIsRefused) {
  FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
  platform.add_file("10001.exf", "x");
  platform.add_device("fifo.txt");
  platform.add_symbolic_link("dangling.txt");
  platform.add_folder("locked");
  platform.forbid_listing("locked");
  platform.add_file("real/10002.txt", "x");
  platform.add_link("named", "real");
  BatchOptions options;
  options.paths = {"10001.exf",    "nothing", "fifo.txt",
                   "dangling.txt", "locked",  "named"};
  const Plan plan = make_plan(platform, platform, options);
  EXPECT_EQ(plan.refusals,
            (std::vector<std::string>{
                "an input file with the extension .exf is refused: 10001.exf",
                "cannot find the file or folder: nothing",
                "neither a file nor a folder: fifo.txt",
                "neither a file nor a folder: dangling.txt",
                "cannot read the folder (Permission denied): locked",
            }));
  ASSERT_EQ(plan.order.size(), 1u);
  EXPECT_EQ(input_of(plan, plan.job(plan.order[0]), PathStyle::posix),
            "named/10002.txt");
}

}  // namespace
}  // namespace exfor
