// Start-up: the console lines at start, naming, OPFIL and the opening of both
// files, and the names and files that cannot be used.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/start_up.h"
#include "record_io/console.h"
#include "record_io/failure.h"
#include "testing/dialogue.h"
#include "testing/expect_failure.h"
#include "testing/fake_platform.h"

namespace exfor {
namespace {

using testkit::does_not_exist_lines;
using testkit::expect_failure;
using testkit::FakePlatform;

// A one-digit month and day show the padding in the start line.
constexpr Date kDate{2027, 1, 9};
// Year, month and day each stand right-aligned in seven columns, filled with blanks. This text has
// to change together with kDate.
const std::string kStartLines = "   2027      1      9\r\n          46\r\n";
const std::string kPrompt = " file name:\r\n";
const std::string kNoDirectory = " Failed to get current directory\r\n";

TEST(StartUp, OpensTheConvertedFileAndItsOutputBesideIt) {
  // No value in `directory` stands for a current directory that cannot be found. `input` and
  // `output` are the names expected on the opened files, and `dialogue` leaves out the start
  // lines, which are the same for all rows.
  struct Case {
    const char* label;
    PathStyle style;
    std::optional<std::string> directory;
    std::string answers;
    std::vector<std::string> files;  // the last one is the input
    std::string dialogue;            // console bytes after the start lines
    std::string ACC_NUM, input, output;
  };
  // A first answer is joined to the current directory and gets .txt if it has no extension. A
  // retyped name is not joined but takes the extension of the first: after "/lib/30999.x4", the
  // answer "retry" opens "retry.x4". ACC_NUM has just its first letter raised, giving "Retry",
  // while the file names keep their case. Without a current directory, one answer is read and
  // dropped before the prompt.
  const Case cases[] = {
      {"windows",
       PathStyle::windows,
       std::string("C:\\exfor\\work"),
       "12345\r\n",
       {"C:\\exfor\\work\\12345.txt"},
       kPrompt,
       "12345",
       "C:\\exfor\\work\\12345.txt",
       "C:\\exfor\\work\\12345.exf"},
      {"posix, an old output stays until the new one is complete",
       PathStyle::posix,
       std::string("/w"),
       "10001\n",
       {"/w/10001.exf", "/w/10001.txt"},
       kPrompt,
       "10001",
       "/w/10001.txt",
       "/w/10001.exf"},
      {"a lower-case letter is raised in ACC_NUM only",
       PathStyle::posix,
       std::string("/w"),
       "a0123.old\n",
       {"/w/a0123.old"},
       kPrompt,
       "A0123",
       "/w/a0123.old",
       "/w/a0123.exf"},
      {"a dot in a folder",
       PathStyle::posix,
       std::string("/j.smith/exfor"),
       "10090\n",
       {"/j.smith/exfor/10090.txt"},
       kPrompt,
       "10090",
       "/j.smith/exfor/10090.txt",
       "/j.smith/exfor/10090.exf"},
      {"no current directory: the name as typed",
       PathStyle::windows,
       std::nullopt,
       "ignored answer\n12345\n",
       {"12345.txt"},
       kNoDirectory + kPrompt,
       "12345",
       "12345.txt",
       "12345.exf"},
      {"ACC_NUM and output of the file found after a typo",
       PathStyle::windows,
       std::string("C:\\exfor\\work"),
       "10009\n10090\n",
       {"10090.txt"},
       kPrompt + does_not_exist_lines("C:\\exfor\\work\\10009.txt"),
       "10090",
       "10090.txt",
       "10090.exf"},
      {"trailing blanks of a retyped name are not used",
       PathStyle::posix,
       std::string("/w"),
       "/lib/30999.x4\nretry\n",
       {"retry.x4"},
       kPrompt + does_not_exist_lines("/lib/30999.x4"),
       "Retry",
       "retry.x4",
       "retry.exf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform(kDate, c.directory, c.style, c.answers);
    for (const std::string& file : c.files) platform.add_file(file, "keep");
    Console console(platform.console_input(), platform.console_output());
    StartUp result = start_up(platform, console);
    // The console is flushed before its text is compared, so that nothing still held back is
    // missing from it.
    console.flush();
    EXPECT_EQ(platform.console_text(), kStartLines + c.dialogue);
    EXPECT_EQ(platform.error_text(), "");
    // One reading serves both the start line and the result, so the two cannot disagree when
    // midnight passes during start-up.
    EXPECT_EQ(platform.date_reads(), 1);
    EXPECT_EQ(result.date.year, 2027);
    EXPECT_EQ(result.date.day, 9);
    EXPECT_EQ(result.ACC_NUM, c.ACC_NUM);
    // These two must stop the test, because the pointers are used right after.
    ASSERT_NE(result.input, nullptr);
    ASSERT_NE(result.output, nullptr);
    EXPECT_EQ(result.input->name(), c.input);
    EXPECT_EQ(result.output->name(), c.output);
    // The input is opened once: the file read is the one that was found.
    EXPECT_EQ(platform.opened(), std::vector<std::string>{c.input});
    // The output is a temporary beside the output name, with the input's
    // permissions, until it is closed.
    EXPECT_EQ(platform.temporaries(),
              std::vector<std::string>{c.output + ".part"});
    EXPECT_EQ(platform.permissions_from(), std::vector<std::string>{c.input});
    // In the row with an old output, this shows that opening the new one has not touched it yet.
    for (const std::string& file : c.files) {
      EXPECT_EQ(platform.files().at(file), "keep") << file;
    }
    // Closing is what gives the temporary its final name. The line ends in CR LF under both path
    // styles, and an old output that held "keep" now holds just "new\r\n".
    result.output->write_line("new");
    result.output->close();
    EXPECT_EQ(platform.files().at(c.output), "new\r\n");
    EXPECT_FALSE(platform.exists(c.output + ".part"));
  }
}

TEST(StartUp, NamesAndFilesThatCannotBeUsedChangeNoFile) {
  // The members with defaults come last, so a row names only the obstacles it needs; an earlier
  // one that is not needed is passed as {} to reach a later one.
  struct Case {
    const char* label;
    std::string answers;
    std::vector<std::string> files;  // each holds "keep"
    FailureKind kind;
    std::string file;      // named in the failure
    std::string dialogue;  // console bytes after the start lines
    std::string errors;    // lines on the error output before the failure
    std::vector<std::string> folders = {};
    std::vector<std::string> folder_links = {};
    std::vector<std::string> unreadable = {};
    std::vector<std::string> same_file = {};  // two names of one file
    std::string no_create = {};
  };
  // This goes to the error output while the dialogue treats the file as not found. The failure
  // that ends the run is therefore the end of the answers, not the denied opening.
  const std::string denied =
      "change_case: cannot open the input file (Permission denied): "
      "/w/12345.txt\n";
  // The dialogue shows how far each row gets. A short stem in the first answer fails right after
  // the prompt although the file exists, whereas a short retyped one fails after the "does not
  // exist" lines for the first name. An input named .exf is refused because the output would take
  // that same name.
  const Case cases[] = {
      {"a short stem, before the input is looked for",
       "/ab.txt\n",
       {"/ab.txt", "/ab.exf"},
       FailureKind::bad_name,
       "/ab.txt",
       kPrompt,
       ""},
      {"a short stem without extension",
       "/abc\n",
       {"/abc.txt"},
       FailureKind::bad_name,
       "/abc.txt",
       kPrompt,
       ""},
      {"a retyped name with a short stem, once it is found",
       "99999\nab.txt\n",
       {"ab.txt", "ab.exf"},
       FailureKind::bad_name,
       "ab.txt",
       kPrompt + does_not_exist_lines("/w/99999.txt"),
       ""},
      {"an input named .exf",
       "12345.exf\n",
       {"/w/12345.exf"},
       FailureKind::bad_name,
       "/w/12345.exf",
       kPrompt,
       ""},
      {"the input under the output name",
       "10001\n",
       {"/w/10001.txt", "/w/10001.exf"},
       FailureKind::bad_name,
       "/w/10001.txt",
       kPrompt,
       "",
       {},
       {},
       {},
       {"/w/10001.txt", "/w/10001.exf"}},
      {"a folder at the output name",
       "10001\n",
       {"/w/10001.txt"},
       FailureKind::open_failed,
       "/w/10001.exf",
       kPrompt,
       "",
       {"/w/10001.exf"}},
      {"a link to a folder at the output name",
       "10001\n",
       {"/w/10001.txt"},
       FailureKind::open_failed,
       "/w/10001.exf",
       kPrompt,
       "",
       {},
       {"/w/10001.exf"}},
      {"an output that cannot be created",
       "10001\n",
       {"/w/10001.txt"},
       FailureKind::open_failed,
       "/w/10001.exf",
       kPrompt,
       "",
       {},
       {},
       {},
       {},
       "/w/10001.exf"},
      {"an unreadable input: the dialogue, and the reason",
       "12345\n",
       {},
       FailureKind::end_of_console,
       "standard input",
       kPrompt + does_not_exist_lines("/w/12345.txt"),
       denied,
       {},
       {},
       {"/w/12345.txt"}},
      {"a typed line too long",
       std::string(40000, 'x') + "\n",
       {},
       FailureKind::line_too_long,
       "standard input",
       kPrompt,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakePlatform platform(kDate, std::string("/w"), PathStyle::posix,
                          c.answers);
    for (const std::string& file : c.files) platform.add_file(file, "keep");
    for (const std::string& name : c.folders) platform.add_folder(name);
    for (const std::string& name : c.folder_links) {
      platform.add_link_to_folder(name);
    }
    for (const std::string& name : c.unreadable) {
      platform.add_unreadable_file(name);
    }
    // Both names were added as separate files above; from here on they count as one file, so
    // writing the output would replace the input.
    if (!c.same_file.empty()) {
      platform.add_same_file(c.same_file[0], c.same_file[1]);
    }
    if (!c.no_create.empty()) platform.forbid_creation(c.no_create);

    Console console(platform.console_input(), platform.console_output());
    // The console lives outside the lambda, so what was said up to the failure can still be
    // flushed and compared.
    expect_failure([&] { start_up(platform, console); }, c.kind, c.file);
    console.flush();
    EXPECT_EQ(platform.console_text(), kStartLines + c.dialogue);
    EXPECT_EQ(platform.error_text(), c.errors);
    // The fake lists temporaries even after they are gone, so an empty list means that none was
    // ever made, not merely that none was left.
    EXPECT_TRUE(platform.temporaries().empty());
    for (const std::string& file : c.files) {
      EXPECT_EQ(platform.files().at(file), "keep") << file;
    }
    // Whatever stands at the output name, a folder or a link to one, must not be replaced or
    // removed.
    for (const std::string& name : c.folders)
      EXPECT_TRUE(platform.exists(name));
    for (const std::string& name : c.folder_links) {
      EXPECT_TRUE(platform.exists(name));
    }
  }
}

TEST(StartUp, TheEndOfTheConsoleInputAtAnyPromptIsAFailure) {
  // `console` is the text up to the point where the input ran out. In the second row the byte 0x1a
  // ends the input although a usable answer follows it. In the third, the input ends at the answer
  // awaited after the directory message, so the file name prompt never appears.
  struct Case {
    std::optional<std::string> directory;
    std::string answers;
    std::string console;
  } cases[] = {
      {std::string("/w"), "", kStartLines + kPrompt},
      {std::string("/w"), "\x1a\n10001\n", kStartLines + kPrompt},
      {std::nullopt, "", kStartLines + kNoDirectory},
      {std::string("/w"), "10002\n",
       kStartLines + kPrompt + does_not_exist_lines("/w/10002.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    FakePlatform platform(kDate, c.directory, PathStyle::posix, c.answers);
    // The file exists so that the answer after 0x1a would succeed if it were read; the last row
    // asks for 10002 and does not find it.
    platform.add_file("/w/10001.txt", "");
    Console console(platform.console_input(), platform.console_output());
    expect_failure([&] { start_up(platform, console); },
                   FailureKind::end_of_console, "standard input");
    console.flush();
    EXPECT_EQ(platform.console_text(), c.console);
    // Running out of answers must come before any output is begun.
    EXPECT_TRUE(platform.temporaries().empty());
  }
}

}  // namespace
}  // namespace exfor
