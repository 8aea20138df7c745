// The workers of a batch on the fake platform: every job converted once
// whatever the number of workers, a failure or a skip ending its file only,
// output folders made; and the peeked source that judges the first bytes
// and still hands on every byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "batch/peeked_source.h"
#include "batch/plan.h"
#include "batch/workers.h"
#include "testing/fake_platform.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testkit::FakePlatform;

// Runs whole batches in memory: options become a plan, Workers carries it out with a reporter, and
// afterwards the outcome counts, the files on the platform and the error text are checked.
// PeekedSource is driven on its own, to show that judging the first bytes neither loses any nor
// counts them twice.
std::string old_file(int number) {
  char text[160];
  // The six-digit ENTRY date is enough to mark the file as old. With a five-digit number the text
  // takes 34 + 34 + 10 + 9 = 87 bytes, which fits the buffer.
  std::snprintf(text, sizeof text,
                "ENTRY            %05d     850312\n"
                "SUBENT        %05d001     850312\n"
                "ENDSUBENT\nENDENTRY\n",
                number, number);
  return text;
}

// Meets the new conventions by its eight-digit ENTRY date and the lower case in its title; there
// is no HISTORY to speak against it.
const char kNew[] =
    "ENTRY            10008   20250101\n"
    "SUBENT        10008001   20250101\n"
    "BIB                  1          1\n"
    "TITLE      Neutron capture\n"
    "ENDBIB               1\n"
    "ENDSUBENT\nENDENTRY\n";

TEST(Workers, EveryJobOnceWhateverTheWorkersAndFailuresStayWithTheirFile) {
  for (unsigned count : {1u, 8u}) {
    SCOPED_TRACE(count);
    // Files in three folders; the 7th fails, the 8th is in the new
    // conventions.
    FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
    for (int i = 0; i < 30; ++i) {
      char name[32];
      // The remainder picks the folder, so file 7 goes to lib/1 and file 8 to lib/2, which the
      // paths checked below rely on.
      std::snprintf(name, sizeof name, "lib/%d/%05d.txt", i % 3, 10000 + i);
      platform.add_file(name, i == 7   ? std::string(81, 'L') + "\n"
                              : i == 8 ? std::string(kNew)
                                       : old_file(10000 + i));
    }
    BatchOptions options;
    options.paths = {"lib"};
    options.output_dir = "out";
    const Plan plan = make_plan(platform, platform, options);
    Reporter reporter(platform, PathStyle::posix, false, plan.order.size(),
                      plan.total_bytes);
    Workers workers(platform, platform, options, plan, Date{2031, 1, 2},
                    reporter);
    workers.run(count);
    // 30 files less the one that fails and the one that is skipped.
    EXPECT_EQ(workers.count(Outcome::converted), 28u);
    EXPECT_EQ(workers.count(Outcome::failed), 1u);
    EXPECT_EQ(workers.count(Outcome::skipped), 1u);
    // The 35 bytes are the 33 columns up to the end of the date plus CR LF, though the input lines
    // end in LF alone. The date is the one handed to Workers, not the input's 850312.
    EXPECT_EQ(platform.files().at("out/1/10001.exf").substr(0, 35),
              "ENTRY     C      10001   20310102\r\n");
    EXPECT_EQ(platform.files().at("out/2/10029.exf").substr(0, 35),
              "ENTRY     C      10029   20310102\r\n");
    EXPECT_FALSE(platform.exists("out/1/10007.exf"));
    // A failed conversion must leave neither the output nor its .part file behind.
    EXPECT_FALSE(platform.exists("out/1/10007.exf.part"));
    EXPECT_FALSE(platform.exists("out/2/10008.exf"));
    EXPECT_NE(platform.error_text().find("lib/1/10007.txt, line 1\n"),
              std::string::npos)
        << platform.error_text();
    EXPECT_NE(platform.error_text().find("skipped, already in the new "
                                         "conventions ("),
              std::string::npos);
    EXPECT_NE(platform.error_text().find("--force converts it): "
                                         "lib/2/10008.txt"),
              std::string::npos);
  }
}

TEST(Workers, AnOutputFolderThatCannotBeMadeFailsItsFiles) {
  FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
  platform.add_file("blocker", "a file");
  platform.add_file("d/10001.txt", old_file(10001));
  BatchOptions options;
  options.paths = {"d"};
  // The parent of this folder is a regular file, so making the folder has to fail.
  options.output_dir = "blocker/out";
  const Plan plan = make_plan(platform, platform, options);
  Reporter reporter(platform, PathStyle::posix, false, plan.order.size(),
                    plan.total_bytes);
  Workers workers(platform, platform, options, plan, Date{}, reporter);
  workers.run(2);
  EXPECT_EQ(workers.count(Outcome::failed), 1u);
  EXPECT_EQ(platform.error_text(),
            "change_case: cannot make the output folder (Not a directory): "
            "blocker/out\n");
}

TEST(PeekedSource, JudgesTheFirstBytesAndHandsOnEveryByte) {
  const std::string text = old_file(10001) + std::string(90000, 'x');
  std::atomic<std::uint64_t> counter{0};
  // With 3 bytes per read the 34-byte ENTRY record spans several reads, so judging has to gather
  // them before it can decide.
  PeekedSource source(std::make_unique<testkit::StringSource>(text, 3),
                      counter);
  EXPECT_FALSE(source.judge_new_conventions().is_new());
  std::string read;
  char buffer[100];
  std::size_t count = 0;
  // Any status but ok ends the loop, an error as well; the comparison below would then show the
  // missing bytes.
  while (source.read(buffer, sizeof buffer, count) == IoStatus::ok) {
    read.append(buffer, count);
  }
  EXPECT_EQ(read, text);
  // Bytes read ahead for the judgement count once, not again when they are handed on.
  EXPECT_EQ(counter, text.size());

  std::atomic<std::uint64_t> unused{0};
  PeekedSource fresh(std::make_unique<testkit::StringSource>(kNew), unused);
  EXPECT_TRUE(fresh.judge_new_conventions().is_new());
}

}  // namespace
}  // namespace exfor
