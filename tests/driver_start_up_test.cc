// Start-up: the console lines at start, naming, OPFIL and the opening of both
// files, and the names and files that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/start_up.h"
#include "record_io/console.h"
#include "record_io/failure.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testing::does_not_exist_lines;
using testing::FakePlatform;
using testing::number_lines;

constexpr Date kDate{2027, 1, 9};
const std::string kStartLines = "   2027      1      9\r\n          46\r\n";
const std::string kPrompt = " file name:\r\n";

struct StartUpRun {
  std::string console;
  StartUp result;
};

StartUpRun run_start_up(FakePlatform& platform) {
  Console console(platform.console_input(), platform.console_output());
  StartUp result = start_up(platform, console);
  console.flush();
  return {platform.console_text(), std::move(result)};
}

// Runs start-up expecting a failure of `kind`; returns the console bytes.
std::string run_failing(FakePlatform& platform, FailureKind kind,
                        const std::string& file) {
  Console console(platform.console_input(), platform.console_output());
  try {
    start_up(platform, console);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kind) << failure.what();
    if (!file.empty()) {
      EXPECT_EQ(failure.file(), file);
    }
  }
  try {
    console.flush();
  } catch (const Failure&) {
  }
  return platform.console_text();
}

TEST(StartUp, NumberLinesOfTheNinthOfJanuary2027) {
  EXPECT_EQ(number_lines(kDate), kStartLines);  // the helper itself
}

TEST(StartUp, OpensTheInputAndCreatesTheOutputInBothPathStyles) {
  struct Case {
    PathStyle style;
    std::string directory, input, output;
  } cases[] = {
      {PathStyle::windows, "C:\\exfor\\work", "C:\\exfor\\work\\12345.txt",
       "C:\\exfor\\work\\12345.exf"},
      {PathStyle::posix, "/home/exfor/work", "/home/exfor/work/12345.txt",
       "/home/exfor/work/12345.exf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    FakePlatform platform(kDate, c.directory, c.style, "12345\r\n");
    platform.add_file(c.input, "ENTRY\r\n");
    StartUpRun run = run_start_up(platform);
    EXPECT_EQ(run.console, kStartLines + kPrompt);
    EXPECT_EQ(run.result.ACC_NUM, "12345");
    EXPECT_EQ(run.result.input_name, c.input);
    EXPECT_EQ(run.result.output_name, c.output);
    EXPECT_EQ(run.result.date.year, 2027);
    EXPECT_EQ(run.result.date.month, 1);
    EXPECT_EQ(run.result.date.day, 9);
    EXPECT_EQ(platform.date_reads(), 1);
    ASSERT_NE(run.result.input, nullptr);
    ASSERT_NE(run.result.output, nullptr);
    EXPECT_EQ(run.result.input->name(), c.input);
    EXPECT_EQ(run.result.output->name(), c.output);
    EXPECT_EQ(platform.created(), std::vector<std::string>{c.output});
    EXPECT_TRUE(platform.removed().empty());
    EXPECT_EQ(platform.files().at(c.input), "ENTRY\r\n");
  }
}

TEST(StartUp, AnOldOutputFileIsReplacedSilently) {
  FakePlatform platform(kDate, std::string("/w"), PathStyle::posix, "10001\n");
  platform.add_file("/w/10001.txt", "");
  platform.add_file("/w/10001.exf", "old output");
  StartUpRun run = run_start_up(platform);
  EXPECT_EQ(run.console, kStartLines + kPrompt);
  EXPECT_EQ(platform.removed(), std::vector<std::string>{"/w/10001.exf"});
  EXPECT_EQ(platform.created(), std::vector<std::string>{"/w/10001.exf"});
  EXPECT_EQ(platform.files().at("/w/10001.exf"), "");
}

TEST(StartUp, WithoutADirectoryTheNameIsTakenAtTheRoot) {
  FakePlatform platform(kDate, std::nullopt, PathStyle::windows,
                        "ignored answer\n12345\n");
  platform.add_file("\\12345.txt", "");
  StartUpRun run = run_start_up(platform);
  EXPECT_EQ(run.console,
            kStartLines + " Failed to get current directory\r\n" + kPrompt);
  EXPECT_EQ(run.result.input_name, "\\12345.txt");
  EXPECT_EQ(run.result.output_name, "\\12345.exf");
}

TEST(StartUp, AccNumComesFromTheFirstNameAndTheOutputFromTheLast) {
  FakePlatform platform(kDate, std::string("C:\\exfor\\work"),
                        PathStyle::windows, "12345\na9999\n");
  platform.add_file("a9999.txt", "");
  StartUpRun run = run_start_up(platform);
  EXPECT_EQ(run.console,
            kStartLines + kPrompt +
                does_not_exist_lines("C:\\exfor\\work\\12345.txt"));
  EXPECT_EQ(run.result.ACC_NUM, "12345");
  EXPECT_EQ(run.result.input_name, "a9999.txt");
  EXPECT_EQ(run.result.output_name, "a9999.exf");
}

TEST(StartUp, TrailingBlanksOfARetypedNameAreNotUsed) {
  // The first name has two characters of extension; a retyped name without
  // a "." gets them and a blank, which is dropped when the name is used.
  FakePlatform platform(kDate, std::string("/w"), PathStyle::posix,
                        "/lib/30999.x4\nretry\n");
  platform.add_file("retry.x4", "");
  StartUpRun run = run_start_up(platform);
  EXPECT_EQ(run.result.ACC_NUM, "30999");
  EXPECT_EQ(run.result.input_name, "retry.x4");
  EXPECT_EQ(run.result.output_name, "retry.exf");
}

TEST(StartUp, ALowerCaseLetterIsRaisedInAccNumOnly) {
  FakePlatform platform(kDate, std::string("/w"), PathStyle::posix,
                        "a0123.old\n");
  platform.add_file("/w/a0123.old", "");
  StartUpRun run = run_start_up(platform);
  EXPECT_EQ(run.result.ACC_NUM, "A0123");
  EXPECT_EQ(run.result.output_name, "/w/a0123.exf");
}

TEST(StartUp, NamesThatCannotBeUsedChangeNoFile) {
  // A short stem is refused before the input is looked for; an input named
  // .exf (or the same file under the output name) before anything is removed.
  struct Case {
    std::string answer;
    std::vector<std::string> files;
    std::string file;  // named in the report
  } cases[] = {
      {"/ab.txt", {"/ab.txt", "/ab.exf"}, "/ab.txt"},
      {"/abc", {"/abc.txt", "/abc.exf"}, "/abc.txt"},
      {"12345.exf", {"/w/12345.exf"}, "/w/12345.exf"},
      {"/x/12345.exf", {"/x/12345.exf"}, "/x/12345.exf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    FakePlatform platform(kDate, std::string("/w"), PathStyle::posix,
                          c.answer + "\n");
    for (const std::string& file : c.files) platform.add_file(file, "keep");
    EXPECT_EQ(run_failing(platform, FailureKind::bad_name, c.file),
              kStartLines + kPrompt);
    EXPECT_TRUE(platform.removed().empty());
    EXPECT_TRUE(platform.created().empty());
    for (const std::string& file : c.files) {
      EXPECT_EQ(platform.files().at(file), "keep");
    }
  }

  FakePlatform linked(kDate, std::string("/w"), PathStyle::posix, "10001\n");
  linked.add_file("/w/10001.txt", "keep");
  linked.add_file("/w/10001.exf", "keep");
  linked.add_same_file("/w/10001.txt", "/w/10001.exf");
  run_failing(linked, FailureKind::bad_name, "/w/10001.txt");
  EXPECT_TRUE(linked.removed().empty());
  EXPECT_TRUE(linked.created().empty());
}

TEST(StartUp, ADirectoryAtTheOutputNameIsLeftAndReported) {
  FakePlatform platform(kDate, std::string("/w"), PathStyle::posix, "10001\n");
  platform.add_file("/w/10001.txt", "");
  platform.add_other("/w/10001.exf");
  run_failing(platform, FailureKind::open_failed, "/w/10001.exf");
  EXPECT_TRUE(platform.exists("/w/10001.exf"));
  EXPECT_TRUE(platform.created().empty());
}

TEST(StartUp, AnOutputThatCannotBeCreatedIsReported) {
  FakePlatform platform(kDate, std::string("/ro"), PathStyle::posix, "10001\n");
  platform.add_file("/ro/10001.txt", "");
  platform.forbid_creation("/ro/10001.exf");
  run_failing(platform, FailureKind::open_failed, "/ro/10001.exf");
  EXPECT_EQ(platform.files().count("/ro/10001.exf"), 0u);
}

TEST(StartUp, TheEndOfTheConsoleInputAtAnyPromptIsAFailure) {
  struct Case {
    std::optional<std::string> directory;
    std::string answers;
    std::string console;
  } cases[] = {
      {std::string("/w"), "", kStartLines + kPrompt},
      {std::string("/w"), "\x1a\n10001\n", kStartLines + kPrompt},
      {std::nullopt, "", kStartLines + " Failed to get current directory\r\n"},
      {std::string("/w"), "10002\n",
       kStartLines + kPrompt + does_not_exist_lines("/w/10002.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    FakePlatform platform(kDate, c.directory, PathStyle::posix, c.answers);
    platform.add_file("/w/10001.txt", "");
    EXPECT_EQ(run_failing(platform, FailureKind::end_of_console, ""),
              c.console);
    EXPECT_TRUE(platform.created().empty());
  }
}

}  // namespace
}  // namespace exfor
