// OPFIL: the "does not exist" dialogue, retyped names and the removal of an
// old output file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/opfil.h"
#include "record_io/console.h"
#include "record_io/conversion_files.h"
#include "record_io/failure.h"
#include "testing/dialogue.h"
#include "testing/expect_failure.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testkit::does_not_exist_lines;
using testkit::expect_failure;
using testkit::FakePlatform;

const std::string kFirst = "C:\\exfor\\work\\12345.txt";

FakePlatform platform_with_answers(std::string answers) {
  return FakePlatform(Date{2027, 1, 9}, std::string("C:\\exfor\\work"),
                      PathStyle::windows, std::move(answers));
}

// Runs OPFIL on `name` and returns the console bytes it wrote.
std::string run_opfil(FakePlatform& platform, std::string& name) {
  Console console(platform.console_input(), platform.console_output());
  OPFIL(platform, console, name);
  console.flush();
  return platform.console_text();
}

TEST(OpfilOld, AnExistingInputIsLeftAsItIsWithoutAWord) {
  FakePlatform platform = platform_with_answers("");
  platform.add_file(kFirst, "ENTRY\n");
  std::string name = kFirst;
  EXPECT_EQ(run_opfil(platform, name), "");
  EXPECT_EQ(name, kFirst);
  EXPECT_EQ(platform.files().at(kFirst), "ENTRY\n");
}

TEST(OpfilOld, ANameHoldingCodeZeroNeverOpens) {
  // The operating system would see only "retry"; the name is asked again.
  const std::string with_zero("retry\0.txt", 10);
  FakePlatform platform = platform_with_answers(with_zero + "\nother\n");
  platform.add_file(with_zero, "ENTRY\n");
  platform.add_file("other.txt", "ENTRY\n");
  std::string name = kFirst;
  run_opfil(platform, name);
  EXPECT_EQ(name, "other.txt");
  EXPECT_EQ(platform.opened(), std::vector<std::string>{"other.txt"});
}

TEST(OpfilOld, RetypedNamesGetTheExtensionOfTheFirstName) {
  struct Case {
    std::string first;
    std::string answer;
    std::string name;   // as OPFIL leaves it
    std::string opens;  // the file that exists, without trailing blanks
  } cases[] = {
      {kFirst, "retry", "retry.txt", "retry.txt"},
      // Two characters after the ".": a blank completes the extension.
      {"D:\\lib\\30999.x4", "retry", "retry.x4 ", "retry.x4"},
      {"C:\\exfor\\work\\10001.data", "retry", "retry.dat", "retry.dat"},
      // A name with a "." is used as typed.
      {kFirst, "test.old", "test.old", "test.old"},
      // Blanks typed after a name with a "." stay in the name.
      {kFirst, "test.old  ", "test.old  ", "test.old"},
      // No directory and no drive test for a retyped name.
      {kFirst, "D:\\lib\\30999", "D:\\lib\\30999.txt", "D:\\lib\\30999.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " then " + c.answer);
    FakePlatform platform = platform_with_answers(c.answer + "\r\n");
    platform.add_file(c.opens, "");
    std::string name = c.first;
    EXPECT_EQ(run_opfil(platform, name), does_not_exist_lines(c.first));
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(platform.opened(), std::vector<std::string>{c.opens});
  }
}

TEST(OpfilOld, AsksAgainUntilANameOpensAndTellsWhyANameDidNot) {
  // An empty answer gives "." and the extension; a directory and a file that
  // cannot be read count as names that do not open, and the error output
  // says why; the extension stays the one of the first name even after a
  // name with another one was typed.
  FakePlatform platform =
      platform_with_answers("\nsubdir\nlocked\nzz.old\nyy\n");
  platform.add_folder("subdir.txt");
  platform.add_unreadable_file("locked.txt");
  platform.add_file("yy.txt", "");
  std::string name = kFirst;
  EXPECT_EQ(run_opfil(platform, name), does_not_exist_lines(kFirst) +
                                           does_not_exist_lines(".txt") +
                                           does_not_exist_lines("subdir.txt") +
                                           does_not_exist_lines("locked.txt") +
                                           does_not_exist_lines("zz.old"));
  EXPECT_EQ(name, "yy.txt");
  EXPECT_EQ(platform.error_text(),
            "change_case: cannot open the input file (not a regular file): "
            "subdir.txt\r\n"
            "change_case: cannot open the input file (Permission denied): "
            "locked.txt\r\n");
}

TEST(OpfilOld, TheMessageShowsTheWholeNameOnThreeLinesOrMore) {
  const std::string name80 = "C:\\" + std::string(71, 'w') + "\\1.txt";
  const std::string name106 = "/" + std::string(95, 'd') + "/10001.txt";
  struct Case {
    std::string name, message;
  } cases[] = {
      {name80, "  File: \r\n " + name80.substr(0, 79) +
                   "\r\n t does not exist "
                   "\r\n file name\r\n"},
      {name106, "  File: \r\n " + name106.substr(0, 79) + "\r\n " +
                    name106.substr(79) + " does not exist \r\n file name\r\n"},
  };
  ASSERT_EQ(name80.size(), 80u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    FakePlatform platform = platform_with_answers("retry\n");
    platform.add_file("retry.txt", "");
    std::string name = c.name;
    EXPECT_EQ(run_opfil(platform, name), c.message);
  }
}

TEST(OpfilOld, TheEndOfTheConsoleInputIsAFailure) {
  for (std::string answers : {"", "nothing\n", "nothing\n\x1a\nretry\n"}) {
    SCOPED_TRACE(answers);
    FakePlatform platform = platform_with_answers(answers);
    platform.add_file("retry.txt", "");
    Console console(platform.console_input(), platform.console_output());
    std::string name = kFirst;
    expect_failure([&] { OPFIL(platform, console, name); },
                   FailureKind::end_of_console, "standard input");
  }
}

TEST(CheckOutputName, OnlyAFolderOrANonFileAtTheNameIsAFailure) {
  const std::string output = "/w/12345.exf";
  enum class At { nothing, file, link, folder, folder_link };
  struct Case {
    const char* label;
    At at;
    bool fails;
  } cases[] = {
      {"nothing", At::nothing, false},
      {"an old output file", At::file, false},
      {"a link to a file", At::link, false},
      {"a folder", At::folder, true},
      {"a link to a folder", At::folder_link, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform = platform_with_answers("");
    switch (c.at) {
      case At::nothing:
        break;
      case At::file:
        platform.add_file(output, "old");
        break;
      case At::link:
        platform.add_symbolic_link(output);
        break;
      case At::folder:
        platform.add_folder(output);
        break;
      case At::folder_link:
        platform.add_link_to_folder(output);
        break;
    }
    if (c.fails) {
      expect_failure([&] { check_output_name(platform, output); },
                     FailureKind::open_failed, output);
    } else {
      check_output_name(platform, output);
    }
    EXPECT_EQ(platform.exists(output), c.at != At::nothing);
  }
}

}  // namespace
}  // namespace exfor
