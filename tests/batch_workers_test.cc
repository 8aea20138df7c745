// The workers of a batch on the fake platform, with a conversion of their
// own: every job converted once whatever the number of workers, a failure
// or a skip ending its file only, output folders made; and the peeked source
// that shows the first line and still hands on every byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "batch/peeked_source.h"
#include "batch/plan.h"
#include "batch/workers.h"
#include "record_io/failure.h"
#include "testing/fake_platform.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testing::FakePlatform;

// Writes the accession number and the date; fails on a first line "FAIL".
void fake_conversion(InputFile& input, OutputFile& output,
                     std::string_view ACC_NUM, Date date) {
  std::string_view line;
  input.lines().next(line, 80);
  if (line == "FAIL")
    throw Failure(FailureKind::read_error, input.name(), "bad");
  output.write_line(std::string(ACC_NUM) + " " + std::to_string(date.year));
  output.close();
}

TEST(Workers, EveryJobOnceWhateverTheWorkersAndFailuresStayWithTheirFile) {
  for (unsigned count : {1u, 8u}) {
    SCOPED_TRACE(count);
    // Files in three folders; the 7th fails, the 8th is in the new
    // conventions.
    FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
    for (int i = 0; i < 30; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "lib/%d/%05d.txt", i % 3, 10000 + i);
      platform.add_file(name, i == 7   ? "FAIL\n"
                              : i == 8 ? "ENTRY     C      10008   20250101\n"
                                       : "ENTRY\n");
    }
    BatchOptions options;
    options.paths = {"lib"};
    options.output_dir = "out";
    const Plan plan = make_plan(platform, platform, options);
    Reporter reporter(platform, false, plan.order.size(), plan.total_bytes);
    const ConvertFile convert = fake_conversion;
    Workers workers(platform, platform, options, plan, Date{2031, 1, 2},
                    convert, reporter);
    workers.run(count);
    EXPECT_EQ(workers.count(Outcome::converted), 28u);
    EXPECT_EQ(workers.count(Outcome::failed), 1u);
    EXPECT_EQ(workers.count(Outcome::skipped), 1u);
    EXPECT_EQ(platform.files().at("out/1/10001.exf"), "10001 2031\r\n");
    EXPECT_EQ(platform.files().at("out/2/10029.exf"), "10029 2031\r\n");
    EXPECT_FALSE(platform.exists("out/1/10007.exf"));
    EXPECT_FALSE(platform.exists("out/1/10007.exf.part"));
    EXPECT_FALSE(platform.exists("out/2/10008.exf"));
    EXPECT_NE(
        platform.error_text().find("change_case: bad: lib/1/10007.txt\r\n"),
        std::string::npos)
        << platform.error_text();
    EXPECT_NE(platform.error_text().find("skipped, already in the new "
                                         "conventions (--force converts it): "
                                         "lib/2/10008.txt"),
              std::string::npos);
  }
}

TEST(Workers, AnOutputFolderThatCannotBeMadeFailsItsFiles) {
  FakePlatform platform(Date{}, "/w", PathStyle::posix, "");
  platform.add_file("blocker", "a file");
  platform.add_file("d/10001.txt", "ENTRY\n");
  BatchOptions options;
  options.paths = {"d"};
  options.output_dir = "blocker/out";
  const Plan plan = make_plan(platform, platform, options);
  Reporter reporter(platform, false, plan.order.size(), plan.total_bytes);
  const ConvertFile convert = fake_conversion;
  Workers workers(platform, platform, options, plan, Date{}, convert, reporter);
  workers.run(2);
  EXPECT_EQ(workers.count(Outcome::failed), 1u);
  EXPECT_EQ(platform.error_text(),
            "change_case: cannot make the output folder (Not a directory): "
            "blocker/out\r\n");
}

TEST(PeekedSource, ShowsTheFirstLineAndHandsOnEveryByte) {
  const std::string text = "ENTRY  1\r\nSECOND\n" + std::string(9000, 'x');
  std::atomic<std::uint64_t> counter{0};
  PeekedSource source(std::make_unique<testing::StringSource>(text, 3),
                      counter);
  EXPECT_EQ(source.first_line(), "ENTRY  1");
  std::string read;
  char buffer[100];
  std::size_t count = 0;
  while (source.read(buffer, sizeof buffer, count) == IoStatus::ok) {
    read.append(buffer, count);
  }
  EXPECT_EQ(read, text);
  EXPECT_EQ(counter, text.size());

  // A first line without a line feed is read no further than 4096 bytes.
  std::atomic<std::uint64_t> unused{0};
  PeekedSource long_line(
      std::make_unique<testing::StringSource>(std::string(10000, 'y')), unused);
  EXPECT_EQ(long_line.first_line().size(), 4096u);
}

}  // namespace
}  // namespace exfor
