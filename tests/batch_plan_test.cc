// The plan of a batch on the fake platform: what is taken, told of and
// refused, the output names (beside the input and mirrored under -o), each
// input once and the collisions of outputs whatever the spelling and as the
// file system compares names, and the order in which the folders take turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/plan.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testkit::FakePlatform;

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
    FakePlatform platform(Date{}, at("/w/top"), style, "");
    platform.add_file(at("lib/100/10001.txt"), "x");
    platform.add_file(at("lib/200/sub/20001.x4"), "x");
    platform.add_file(at("single/30001.dat"), "x");
    BatchOptions options;
    options.paths = {at("lib")};
    options.output_dir = at("out/deep");
    // One folder named: its tree straight below DIR.
    EXPECT_EQ(planned(platform, options),
              (std::vector<std::string>{
                  at("lib/100/10001.txt -> out/deep/100/10001.exf"),
                  at("lib/200/sub/20001.x4 -> out/deep/200/sub/20001.exf"),
              }));
    // Several PATHs: each folder below its own last name, a file named into
    // DIR itself; a folder reached again ("." of one walked) adds nothing.
    options.paths = {at("lib/"), at("single/30001.dat"), at("lib/200/sub/.")};
    EXPECT_EQ(planned(platform, options),
              (std::vector<std::string>{
                  at("lib/100/10001.txt -> out/deep/lib/100/10001.exf"),
                  at("lib/200/sub/20001.x4 -> out/deep/lib/200/sub/20001.exf"),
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
  platform.add_unexaminable_file("shut/10003.txt");
  platform.add_file("real/10002.txt", "x");
  platform.add_link("named", "real");
  BatchOptions options;
  options.paths = {"10001.exf", "nothing", "fifo.txt",      "dangling.txt",
                   "locked",    "named",   "shut/10003.txt"};
  const Plan plan = make_plan(platform, platform, options);
  EXPECT_EQ(plan.refusals,
            (std::vector<std::string>{
                "an input file with the extension .exf is refused: 10001.exf",
                "cannot find the file or folder: nothing",
                "cannot open the input file (not a regular file): fifo.txt",
                "cannot open the input file (a link to nothing): "
                "dangling.txt",
                "cannot read the folder (Permission denied): locked",
                "cannot examine the file or folder (Permission denied): "
                "shut/10003.txt",
            }));
  ASSERT_EQ(plan.order.size(), 1u);
  EXPECT_EQ(input_of(plan, plan.job(plan.order[0]), PathStyle::posix),
            "named/10002.txt");
}

// Inside a walk nothing that matches is passed over unsaid: an entry that
// cannot be examined is refused, a link to nothing or a device is a notice;
// a link to a folder stays silent.
TEST(Plan, AWalkTellsOfEveryEntryThatIsNoFile) {
  FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
  platform.add_file("lib/10001.txt", "x");
  platform.add_unexaminable_file("lib/shut/10002.txt");
  platform.add_symbolic_link("lib/10003.txt");
  platform.add_device("lib/10004.x4");
  platform.add_device("lib/10005.dat");  // not wanted: silent
  platform.add_link_to_folder("lib/10006.txt");
  BatchOptions options;
  options.paths = {"lib"};
  const Plan plan = make_plan(platform, platform, options);
  EXPECT_EQ(plan.refusals,
            (std::vector<std::string>{
                "cannot examine the file or folder (Permission denied): "
                "lib/shut/10002.txt",
            }));
  EXPECT_EQ(plan.notices, (std::vector<std::string>{
                              "skipped, a link to nothing: lib/10003.txt",
                              "skipped, not a regular file: lib/10004.x4",
                          }));
  EXPECT_EQ(plan.order.size(), 1u);
}

// One input reached twice is converted once, from where it was first
// reached; outputs are compared by their folder, however it is spelled.
TEST(Plan, EachInputOnceAndEachOutputByItsFolderWhateverTheSpelling) {
  struct Case {
    const char* label;
    std::vector<std::string> paths;
    std::vector<std::string> planned;
    std::size_t refused;
  } cases[] = {
      {"one folder twice", {"a", "a"}, {"a/10090.txt -> a/10090.exf"}, 0},
      {"a file through a link, then its folder",
       {"b/10090.txt", "a"},
       {"b/10090.txt -> b/10090.exf"},
       0},
      {"two inputs for one output, one through a link",
       {"a/10090.txt", "b/10090.x4"},
       {},
       2},
      {"a link to the folder beside the folder",
       {"a", "b"},
       {"a/10090.txt -> a/10090.exf"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
    platform.add_file("a/10090.txt", "x");
    platform.add_file("a/10090.x4", "x");
    platform.add_link("b", "a");
    BatchOptions options;
    options.paths = c.paths;
    options.extensions = {".txt"};
    EXPECT_EQ(planned(platform, options), c.planned);
    EXPECT_EQ(make_plan(platform, platform, options).refusals.size(),
              c.refused);
  }
}

}  // namespace
}  // namespace exfor
