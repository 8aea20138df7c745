// The batch from the command line: in-process on the fake platform, files
// and folders named, options, refusals and exit statuses in both path
// styles; through the built executable, links on a real file system, equal
// outputs for every number of workers and the progress line on a terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/version.h"
#include "test_paths.h"
#include "testing/batch_fixtures.h"
#include "testing/dialogue.h"
#include "testing/fake_platform.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

/// `file` with `from` put in place of the first `to`.
std::string with(std::string file, const std::string& from,
                 const std::string& to) {
  // The first `from` in `file` is what gets replaced, and `to` takes its place. `from` must occur:
  // find would otherwise return npos and replace would throw std::out_of_range. Where columns
  // matter, the callers keep the length: "10001   20250101" and "10001     250101" both have 16
  // characters, so nothing behind them moves.
  file.replace(file.find(from), from.size(), to);
  return file;
}

// One run of the command line on a fake platform: what stands there before, the arguments, and
// what must hold afterwards. A row has to write `err` and `out` even when nothing is expected,
// since a pointer left out would be null and expect_holds reads its first character.
struct Case {
  const char* label;
  std::map<std::string, std::string> files;  // path in the folder -> bytes
  std::vector<std::string> arguments;
  // In the rows below 0 means that nothing failed, a skipped file included; 1 that an input was
  // refused or failed, or that a check run found a file to convert; 2 that the command line was
  // refused before any conversion.
  int status;
  std::vector<std::string> made;      // outputs that must exist afterwards
  std::vector<std::string> not_made;  // names that must not
  const char* err;  // text standard error must hold; "": it stays empty
  const char* out;  // text standard output must hold; "": it stays empty
  // The two members from here on have defaults and stand last, so that a row without links or
  // Windows names can end at `out`.
  PathStyle style = PathStyle::posix;
  std::map<std::string, std::string> links = {};  // link -> its target
};

// Each file is there for one rule of the walk. With the default extensions "lib" gives three of
// the six: 10003.dat has another extension, and 10004 and 10005 are hidden by a folder name and by
// a file name. With "--ext .dat,x4" it is again three, but 10002, 10003 and 20001. The contents
// are the same everywhere, so names other than 10001 disagree with the ENTRY record.
const std::map<std::string, std::string> kTree = {
    {"lib/100/10001.txt", kOld}, {"lib/100/10002.x4", kOld},
    {"lib/100/10003.dat", kOld}, {"lib/.hidden/10004.txt", kOld},
    {"lib/.10005.txt", kOld},    {"lib/200/sub/20001.x4", kOld},
};

// Each row gets a platform of its own, so their order does not matter. The expected texts are
// pieces of the streams, and the counts in them follow from the files: with "-o out lib/100
// lib/100/10003.dat" the walk takes 10001 and 10002 and the named file is added whatever its
// extension, which makes "3 converted". A changed rule of the walk or of skipping therefore shows
// in the summary as well as in `made` and `not_made`.
const Case kCases[] = {
    {"a folder is walked for .txt and .x4, hidden names skipped",
     kTree,
     {"-v", "lib"},
     0,
     {"lib/100/10001.exf", "lib/100/10002.exf", "lib/200/sub/20001.exf"},
     {"lib/100/10003.exf", "lib/.hidden/10004.exf", "lib/.10005.exf"},
     "3 converted, 0 skipped, 0 failed",
     "lib/100/10002.x4 -> lib/100/10002.exf"},
    {"--ext changes the extensions taken",
     kTree,
     {"--ext", ".dat,x4", "lib"},
     0,
     {"lib/100/10003.exf", "lib/100/10002.exf"},
     {"lib/100/10001.exf"},
     "3 converted",
     ""},
    {"-o with several PATHs: each folder below its last name, a file in DIR",
     kTree,
     {"-o", "out", "lib/100", "lib/100/10003.dat"},
     0,
     {"out/100/10001.exf", "out/100/10002.exf", "out/10003.exf"},
     {"lib/100/10001.exf", "out/10001.exf"},
     "3 converted",
     ""},
    {"-o below the folder named mirrors the whole tree; -q keeps warnings",
     kTree,
     {"-q", "--output-dir", "out/deep", "lib"},
     0,
     {"out/deep/100/10001.exf", "out/deep/200/sub/20001.exf"},
     {},
     "change_case: warning: lib/200/sub/20001.x4: its ENTRY record holds the "
     "accession number \"10001\"",
     ""},
    {"a link to a folder is walked when named, not inside a walk",
     {{"real/10001.txt", kOld}, {"top/10002.txt", kOld}},
     {"-v", "named", "top"},
     0,
     {"real/10001.exf", "top/10002.exf"},
     {},
     "2 converted, 0 skipped",
     "named/10001.txt -> named/10001.exf",
     PathStyle::posix,
     {{"named", "real"}, {"top/inner", "real"}}},
    {"a file in the new conventions is skipped with a notice naming why",
     {{"10001.txt", kNew}, {"10002.txt", kOld}},
     {"10001.txt", "10002.txt"},
     0,
     {"10002.exf"},
     {"10001.exf"},
     "skipped, already in the new conventions (mixed-case text in line 4, an "
     "eight-digit ENTRY date, no six-digit HISTORY date; --force converts "
     "it): 10001.txt",
     ""},
    // Each of the three tests alone makes a file old, and it is converted.
    {"an eight-digit ENTRY date over capitals is converted",
     {{"10001.txt", with(kOld, "10001     850312", "10001   20250101")}},
     {"10001.txt"},
     0,
     {"10001.exf"},
     {},
     "1 converted, 0 skipped",
     ""},
    {"a six-digit HISTORY date is converted",
     {{"10001.txt", with(kNew, "(20250101C)", "(850312C)")}},
     {"10001.txt"},
     0,
     {"10001.exf"},
     {},
     "1 converted, 0 skipped",
     ""},
    {"mixed-case text under a six-digit ENTRY date is converted",
     {{"10001.txt", with(kNew, "10001   20250101", "10001     250101")}},
     {"10001.txt"},
     0,
     {"10001.exf"},
     {},
     "1 converted, 0 skipped",
     ""},
    {"-q still counts the skipped files in one line",
     {{"d/10001.txt", kNew},
      {"d/10002.txt", with(kNew, "10001", "10002")},
      {"d/10003.txt", with(kOld, "10001", "10003")}},
     {"-q", "d"},
     0,
     {"d/10003.exf"},
     {"d/10001.exf", "d/10002.exf"},
     "2 files skipped, already in the new conventions (--force converts "
     "them)\n",
     ""},
    {"--force converts it anyway",
     {{"10001.txt", kNew}},
     {"--force", "."},
     0,
     {"10001.exf"},
     {},
     "1 converted, 0 skipped",
     ""},
    {"two inputs with one output are both refused",
     {{"d/10090.txt", kOld}, {"d/10090.x4", kOld}, {"d/10091.txt", kOld}},
     {"d"},
     1,
     {"d/10091.exf"},
     {"d/10090.exf"},
     "another input would write the same output file d/10090.exf",
     ""},
    {"a failing file leaves no output and the others are converted",
     {{"d/10001.txt", kTooLong}, {"d/10002.txt", kOld}},
     {"-j", "2", "d"},
     1,
     {"d/10002.exf"},
     {"d/10001.exf"},
     "d/10001.txt, line 2",
     ""},
    {"an output folder below a file is one usage error",
     {{"blocker", "a file"}, {"d/10001.txt", kOld}},
     {"-o", "blocker/out", "d"},
     2,
     {},
     {"d/10001.exf"},
     "cannot be the output folder, blocker is not a folder: blocker/out",
     ""},
    {"a named .exf file is refused",
     {{"10001.exf", kOld}},
     {"10001.exf"},
     1,
     {},
     {},
     "extension .exf is refused: 10001.exf",
     ""},
    {"a missing path fails, the rest is converted",
     {{"10002.txt", kOld}},
     {"nothing", "10002.txt"},
     1,
     {"10002.exf"},
     {},
     "cannot find the file or folder: nothing",
     ""},
    {"an unknown option is a usage error",
     {},
     {"--bogus", "x"},
     2,
     {},
     {},
     "--bogus",
     ""},
    {"an unknown option is named before a missing PATH",
     {},
     {"--bogus"},
     2,
     {},
     {},
     "--bogus",
     ""},
    {"a missing PATH is a usage error", {}, {"-v"}, 2, {}, {}, "PATH", ""},
    {"a date that does not exist is a usage error",
     {},
     {"--date", "2026-02-29", "x"},
     2,
     {},
     {},
     "--date",
     ""},
    {"no workers is a usage error",
     {},
     {"-j", "0", "x"},
     2,
     {},
     {},
     "--jobs",
     ""},
    {"a word-forms file with a line that holds no form is a usage error",
     {{"forms.txt", "Geant4\nTWO WORDS\n"}, {"10001.txt", kOld}},
     {"--word-forms-file", "forms.txt", "10001.txt"},
     2,
     {},
     {"10001.exf"},
     "not a word form (letters and digits that start with a letter, a \".\" "
     "at the end): forms.txt, line 2",
     ""},
    {"a word-forms file that cannot be opened is a usage error",
     {{"10001.txt", kOld}},
     {"--word-forms-file", "none.txt", "10001.txt"},
     2,
     {},
     {"10001.exf"},
     "cannot open the word-forms file (",
     ""},
    {"--help shows usage, options and exit statuses",
     {},
     {"--help"},
     0,
     {},
     {},
     "",
     "Exit status: 0"},
    {"windows: names that differ in case only write one output",
     {{"C:\\lib\\A0001.txt", kOld},
      {"C:\\lib\\a0001.x4", kOld},
      {"C:\\lib\\20001.txt", kOld}},
     {"C:\\lib"},
     1,
     {"C:\\lib\\20001.exf"},
     {"C:\\lib\\A0001.exf", "C:\\lib\\a0001.exf"},
     "another input would write the same output file C:\\lib\\a0001.exf",
     "",
     PathStyle::windows},
    {"windows: \"/\" and \"\\\" name one folder",
     {{"C:\\lib/10001.txt", kOld}, {"C:\\lib\\10001.x4", kOld}},
     {"C:\\lib/10001.txt", "C:\\lib\\10001.x4"},
     1,
     {},
     {"C:\\lib\\10001.exf"},
     "would write the same output file",
     "",
     PathStyle::windows},
    {"windows: -o on another drive mirrors the tree with \"\\\"",
     {{"C:\\exfor\\lib\\100\\10090.x4", kOld},
      {"C:\\exfor\\lib\\200\\20002.dat", kOld}},
     {"-v", "-o", "D:\\out", "C:\\exfor\\lib",
      "C:\\exfor\\lib\\200\\20002.dat"},
     0,
     {"D:\\out\\lib\\100\\10090.exf", "D:\\out\\20002.exf"},
     {},
     "2 converted",
     "C:\\exfor\\lib\\100\\10090.x4 -> D:\\out\\lib\\100\\10090.exf\r\n",
     PathStyle::windows},
    {"windows: --check makes no output folder, its lines end in CR LF",
     {{"C:\\lib\\10002.txt", kOld}, {"C:\\lib\\10001.txt", kNew}},
     {"--check", "--review", "-", "-o", "D:\\out", "C:\\lib"},
     1,
     {},
     {"D:\\out", "C:\\lib\\10002.exf"},
     "1 would be converted, 1 would be skipped, 0 failed",
     "would convert C:\\lib\\10002.txt -> D:\\out\\10002.exf\r\n"
     "C:\\lib\\10001.txt:4: skipped-new: already in the new conventions "
     "(mixed-case text in line 4, an eight-digit ENTRY date, no six-digit "
     "HISTORY date); --force converts it\r\n"
     "C:\\lib\\10002.txt:1: accession: its ENTRY record holds the accession "
     "number \"10001\", the file name gives \"10002\"; the output gets "
     "\"10002\"\r\n",
     PathStyle::windows},
};

/// Runs the command line on `platform` with `arguments`.
int run_in_process(FakePlatform& platform,
                   const std::vector<std::string>& arguments) {
  // The first element stands for the program's name, as in a real argv. The others point into the
  // strings of `arguments`, which must outlive the call. An empty `arguments` leaves the name
  // alone, and that selects the dialogue instead of the batch.
  std::vector<const char*> argv = {"change_case"};
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return run_command_line(static_cast<int>(argv.size()), argv.data(), platform);
}

/// An empty expectation means that the stream stays empty.
void expect_holds(const std::string& stream, const char* expected) {
  // The empty text needs a branch of its own: find("") succeeds at position 0 of whatever stream
  // it is given, so unexpected output would pass unseen.
  if (*expected == '\0') {
    EXPECT_EQ("", stream);
  } else {
    EXPECT_NE(std::string::npos, stream.find(expected)) << stream;
  }
}

// Runs each row from a fresh platform and checks the exit status, the outputs, both streams, the
// inputs and the leftovers. The checks are EXPECTs, so one wrong row reports everything that
// differs and the later rows still run.
TEST(Batch, CommandLineTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.label);
    // The day is fixed and the typed input is empty, so a row depends neither on the clock nor on
    // a prompt. Relative names are meant from "/w"; the Windows rows give full names with a drive
    // and do not need it.
    FakePlatform platform(Date{2026, 12, 30}, std::string("/w"), c.style, "");
    for (const auto& [name, bytes] : c.files) platform.add_file(name, bytes);
    for (const auto& [link, target] : c.links) platform.add_link(link, target);
    // The error text is printed with a wrong status because it usually tells which refusal took
    // place.
    EXPECT_EQ(c.status, run_in_process(platform, c.arguments))
        << platform.error_text();
    for (const std::string& name : c.made) {
      EXPECT_TRUE(platform.exists(name)) << name;
    }
    for (const std::string& name : c.not_made) {
      EXPECT_FALSE(platform.exists(name)) << name;
    }
    expect_holds(platform.error_text(), c.err);
    expect_holds(platform.console_text(), c.out);
    // Inputs must survive byte for byte, also where the run is refused or fails. This is what
    // protects the .exf file named as an input and the plain file "blocker". An input that has
    // vanished makes at() throw, which fails the test too.
    for (const auto& [name, bytes] : c.files) {
      EXPECT_EQ(bytes, platform.files().at(name)) << "input " << name;
    }
    // Outputs are written under a name with ".part" in it first. Looking through all names on the
    // platform, not just those beside the expected outputs, also catches one left by a failed
    // conversion or in another folder.
    for (const auto& [name, bytes] : platform.files()) {
      EXPECT_EQ(std::string::npos, name.find(".part"))
          << "a temporary file is left: " << name;
    }
  }
}

// The outputs of the batch are those of the dialogue, for the same date.
TEST(Batch, OutputsInProcessEqualTheDialogue) {
  // Both platforms have the same day, because the date is written into the output and would
  // otherwise make the bytes differ.
  FakePlatform batch(Date{2026, 12, 30}, std::string("/w"), PathStyle::posix,
                     "");
  batch.add_file("/w/d/10001.txt", kOld);
  // Three workers for a single file: more workers than work must not change the result.
  ASSERT_EQ(0, run_in_process(batch, {"-q", "-j", "3", "/w/d"}));
  // The dialogue starts in the file's own folder and gets the bare name "10001", while the batch
  // reached the same file by walking a folder given with its full path.
  FakePlatform dialogue(Date{2026, 12, 30}, std::string("/w/d"),
                        PathStyle::posix, "10001\n");
  dialogue.add_file("/w/d/10001.txt", kOld);
  ASSERT_EQ(0, run_in_process(dialogue, {}));
  EXPECT_EQ(dialogue.files().at("/w/d/10001.exf"),
            batch.files().at("/w/d/10001.exf"));
  // The names of converted files go to standard output with -v alone, so a quiet batch has nothing
  // to say there.
  EXPECT_EQ("", batch.console_text());
}

// Each new output file asks for room for its input's size up front; one
// that replaces an older file, a review list and a check run, which writes
// nothing, ask for none.
TEST(Batch, OnlyOutputFilesReserveRoom) {
  const std::string input = kOld;
  // Room is asked for under the temporary name, before the file gets its final one, and the amount
  // is the size of the input, not that of the converted text.
  const std::map<std::string, std::uint64_t> one = {
      {"/w/d/10001.exf.part", input.size()}};
  struct Run {
    const char* label;
    const char* directory;
    const char* typed;
    std::vector<std::string> arguments;
    int status;
    std::map<std::string, std::uint64_t> reserved;
    // Last and with a default, so that just the row about replacing a file has to set it.
    bool older_output = false;  // a file stands at the output's name
  } runs[] = {
      {"the dialogue", "/w/d", "10001\n", {}, 0, one},
      {"the dialogue over an older output", "/w/d", "10001\n", {}, 0, {}, true},
      {"a batch with a review list",
       "/w",
       "",
       {"-q", "--review", "/w/review.txt", "/w/d"},
       0,
       one},
      // Its status tells that a file would be converted.
      {"a check run", "/w", "", {"-q", "--check", "/w/d"}, 1, {}},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.label);
    FakePlatform platform(Date{2026, 12, 30}, std::string(run.directory),
                          PathStyle::posix, run.typed);
    platform.add_file("/w/d/10001.txt", input);
    // The older file has to stand there before the run, since its presence is what makes the
    // dialogue ask for no room.
    if (run.older_output) platform.add_file("/w/d/10001.exf", "older\r\n");
    ASSERT_EQ(run.status, run_in_process(platform, run.arguments))
        << platform.error_text();
    // The whole maps are compared. A review list that reserved room would appear as a second
    // entry, and a check run must leave the map empty.
    EXPECT_EQ(run.reserved, platform.reservations());
  }
}

namespace fs = std::filesystem;

/// The executable run in `directory` with `arguments` and `typed` as its
/// standard input.
RunResult run_with(const fs::path& directory,
                   std::vector<std::string> arguments,
                   const std::string& typed = "") {
  // `directory` becomes the current folder of the process, so relative names in `arguments` and in
  // the typed text are found there. With no arguments the executable holds the dialogue and reads
  // `typed`; the batch runs take their names from the arguments.
  RunOptions options;
  options.arguments = std::move(arguments);
  return run_executable(kChangeCaseExe, directory, typed, options);
}

void lay_out(const fs::path& root,
             const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) {
    // The parent folders come first, because a file cannot be created in a missing folder.
    // create_directories accepts folders that exist already, so several files may share one.
    fs::create_directories((root / name).parent_path());
    write_file(root / name, bytes);
  }
}

// The executable: the dialogue without arguments, and nothing of the batch;
// on a real file system a link to a folder is walked when named and not
// inside a walk, a link to a file inside a walk is taken as the file.
TEST(Batch, TheExecutableChoosesTheDialogueOrTheBatch) {
  TempDirectory work;
  // With an empty path the joined names below would be relative, and the files would land in the
  // current folder of the test itself. The test has to end here in that case.
  ASSERT_FALSE(work.path().empty());
  lay_out(work.path(), {{"10001.txt", kOld},
                        {"real/10002.txt", kOld},
                        {"top/10003.txt", kOld},
                        {"elsewhere/10004.txt", kOld}});
  // The dialogue opens with the day's date, and midnight may pass while it runs. The day is read
  // on both sides of the run and either one is accepted; rfind with position 0 tests just the
  // start of the text.
  const Date before = today();
  const RunResult dialogue = run_with(work.path(), {}, "10001\n");
  const Date after = today();
  ASSERT_TRUE(dialogue.exited);
  EXPECT_EQ(0, dialogue.status) << dialogue.err;
  EXPECT_TRUE(
      dialogue.out.rfind(number_lines(before) + " file name:\r\n", 0) == 0 ||
      dialogue.out.rfind(number_lines(after) + " file name:\r\n", 0) == 0)
      << dialogue.out;
  EXPECT_EQ("", dialogue.err);
  EXPECT_TRUE(fs::exists(work.path() / "10001.exf"));

  // A link's target is resolved from the folder that holds the link, not from the current one. The
  // links inside "top" therefore need "../" to reach their neighbours, while "named" does not.
  fs::create_directory_symlink("real", work.path() / "named");
  fs::create_directory_symlink("../real", work.path() / "top/inner");
  fs::create_symlink("../elsewhere/10004.txt", work.path() / "top/10005.txt");
  // The three conversions are named/10002, top/10003 and top/10005. The link top/inner adds
  // nothing; walking it would bring 10002 in a second time. 10001.txt and the folder "elsewhere"
  // are not named, so they do not count.
  const RunResult batch = run_with(work.path(), {"-v", "named", "top"});
  EXPECT_EQ(0, batch.status) << batch.err;
  EXPECT_NE(std::string::npos, batch.err.find("3 converted, 0 skipped"))
      << batch.err;
  EXPECT_NE(std::string::npos,
            batch.out.find("named/10002.txt -> named/10002.exf"))
      << batch.out;
  // The output takes the name and the folder of the link, not those of the file behind it, and the
  // linked file itself keeps its bytes.
  EXPECT_TRUE(fs::exists(work.path() / "top/10005.exf"));
  EXPECT_FALSE(fs::exists(work.path() / "real/inner"));
  EXPECT_EQ(kOld, read_file(work.path() / "elsewhere/10004.txt"));
}

TEST(Batch, VersionAndDateAreThoseAsked) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  const RunResult version = run_with(work.path(), {"--version"});
  EXPECT_EQ(0, version.status);
  // The version line ends in a line feed alone, unlike the CR LF lines that the dialogue writes to
  // the same stream.
  EXPECT_EQ(std::string(kVersion) + "\n", version.out);

  write_file(work.path() / "10001.txt", kOld);
  const RunResult run =
      run_with(work.path(), {"--date", "2027-01-09", "10001.txt"});
  EXPECT_EQ(0, run.status) << run.err;
  const std::string output = read_file(work.path() / "10001.exf");
  // The given day must appear in both places that carry a date, without its hyphens: 2027-01-09
  // becomes 20270109 in the ENTRY record, at the very start of the file, and in the stamp, where
  // the letter A follows it.
  EXPECT_EQ(0u, output.find("ENTRY     C      10001   20270109\r\n")) << output;
  EXPECT_NE(std::string::npos, output.find("(20270109A) QZ:")) << output;
}

// Without the option the words are as the rules leave them; with it they
// get the table's forms, and a user's file wins over the table.
TEST(Batch, WordFormsFromTheTableAndAUsersFile) {
  // The input has line feeds alone and no ENDENTRY record. The expected output has CR LF and the
  // added ENDENTRY, so that the three runs can differ in the title alone.
  const std::string input =
      "ENTRY            10001     850312\n"
      "TITLE      DATA OF TABLE 2 FROM EXFOR, GEANT4 AND MCNP\n";
  const std::string rest = "ENDENTRY\r\n";
  const std::string head = "ENTRY     C      10001   20261230\r\n";
  struct Run {
    std::vector<std::string> options;
    std::string title;
  };
  // The table holds Table, EXFOR and MCNP but not Geant4, which stays "geant4" in the second run.
  // The third run shows that a user's file adds to the table and does not replace it: EXFOR and
  // MCNP still come from the table, Geant4 is new, and TABLE wins over Table.
  const Run runs[] = {
      {{}, "TITLE      Data of table 2 from exfor, geant4 and mcnp\r\n"},
      {{"--word-forms"},
       "TITLE      Data of Table 2 from EXFOR, geant4 and MCNP\r\n"},
      {{"--word-forms-file", "forms.txt"},
       "TITLE      Data of TABLE 2 from EXFOR, Geant4 and MCNP\r\n"},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.options.empty() ? "default" : run.options[0]);
    TempDirectory work;
    ASSERT_FALSE(work.path().empty());
    write_file(work.path() / "10001.txt", input);
    // The file is there in all three runs, so the first two also show that it has no effect unless
    // it is named. Its first line, which starts with "#", must be passed over and not refused as a
    // bad form.
    write_file(work.path() / "forms.txt", "# mine\nTABLE\nGeant4\n");
    std::vector<std::string> arguments = run.options;
    for (const char* argument : {"-q", "--date", "2026-12-30", "10001.txt"}) {
      arguments.push_back(argument);
    }
    const RunResult result = run_with(work.path(), arguments);
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(head + run.title + rest, read_file(work.path() / "10001.exf"));
  }
}

/// Inputs of different shapes: the fixture of a whole run, cut at several
/// records, under several accession numbers.
std::map<std::string, std::string> generated_library() {
  const std::string road = read_file(fs::path(kFixtureDir) / "pass_road.txt");
  std::map<std::string, std::string> files;
  for (int i = 0; i < 40; ++i) {
    std::size_t cut = road.size();
    // Each step moves the cut back to the line feed before it, so a shortened file still ends with
    // a whole record. The test for 0 keeps `cut - 1` from wrapping round to the largest position.
    for (int skip = i % 7; skip > 0 && cut > 0; --skip) {
      cut = road.rfind('\n', cut - 1);
    }
    char name[32];
    // The files spread over the four folders lib/0 to lib/3, so that the walk has to enter
    // several. For i = 9 the name is lib/1/30009.txt.
    std::snprintf(name, sizeof name, "lib/%d/%05d.txt", i % 4, 30000 + i);
    std::string file = road.substr(0, cut == std::string::npos ? 0 : cut + 1);
    // The ENTRY record holds the accession that the name gives.
    if (file.size() > 22) file.replace(17, 5, std::to_string(30000 + i));
    // Files with an even number get the records of kOld behind the cut, so lengths and record
    // sequences vary even between files cut at the same place.
    files[name] = file + (i % 2 == 0 ? std::string(kOld) : std::string());
  }
  return files;
}

// Two comparisons: the batch with one worker against the batch with eight, then the batch against
// a separate dialogue for each file. Together they show that neither the number of workers nor the
// way of starting changes the bytes.
TEST(Batch, OutputsAreTheSameForOneAndEightWorkersAndEqualTheDialogue) {
  const auto files = generated_library();
  std::map<std::string, std::string> outputs[2];
  const char* jobs[] = {"1", "8"};
  for (int run_index = 0; run_index < 2; ++run_index) {
    TempDirectory work;
    ASSERT_FALSE(work.path().empty());
    lay_out(work.path(), files);
    // The date is given, so that two runs on either side of midnight still write the same stamp.
    const RunResult run = run_with(
        work.path(), {"-j", jobs[run_index], "--date", "2026-12-30", "lib"});
    ASSERT_EQ(0, run.status) << run.err;
    for (const auto& [name, bytes] : files) {
      // Cuts the four characters of ".txt", with which every generated name ends.
      const std::string output = name.substr(0, name.size() - 4) + ".exf";
      outputs[run_index][output] = read_file(work.path() / output);
    }
  }
  EXPECT_EQ(outputs[0], outputs[1]);

  // The dialogue writes the same bytes, for the same date (today's), for
  // every file.
  const Date day = today();
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", day.year, day.month,
                day.day);
  TempDirectory batch;
  ASSERT_FALSE(batch.path().empty());
  lay_out(batch.path(), files);
  const RunResult run = run_with(batch.path(), {"-q", "--date", date, "lib"});
  ASSERT_EQ(0, run.status) << run.err;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    TempDirectory dialogue;
    ASSERT_FALSE(dialogue.path().empty());
    const fs::path file = fs::path(name).filename();
    write_file(dialogue.path() / file, bytes);
    // A process and a folder for each file: the bare name, "30009" for lib/1/30009.txt, is typed
    // in a folder that holds nothing else, and the output appears beside it.
    const RunResult typed = run_executable(kChangeCaseExe, dialogue.path(),
                                           file.stem().string() + "\n");
    ASSERT_EQ(0, typed.status) << typed.err;
    // Asked after the dialogue has run and before its output is compared: if the day has changed,
    // the two dates may differ without any error in the conversion. The skip leaves the whole
    // test, as the later files would meet the same difference.
    if (today().day != day.day) GTEST_SKIP() << "the runs crossed midnight";
    const fs::path output = fs::path(name).replace_extension(".exf");
    // The dialogue's folder is flat and the batch's keeps the tree, so one side needs just the
    // file name and the other the path from "lib" on.
    EXPECT_EQ(read_file(dialogue.path() / output.filename()),
              read_file(batch.path() / output));
  }
}

TEST(Batch, ProgressLineOnlyOnATerminalAndNotWhenQuiet) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  lay_out(work.path(), generated_library());
  // Standard error must be a terminal for the progress line to appear. The generated library has
  // 40 files, which is the total that the line shows.
  const RunResult terminal =
      run_on_terminal(kChangeCaseExe, work.path(), {"lib"});
  ASSERT_TRUE(terminal.exited);
  EXPECT_EQ(0, terminal.status);
  EXPECT_NE(std::string::npos, terminal.err.find("/40 files")) << terminal.err;
  // The progress line is blanked out before the summary.
  const std::size_t summary = terminal.err.find("change_case: 40 converted");
  ASSERT_NE(std::string::npos, summary) << terminal.err;
  // The text before the summary should be a carriage return, spaces over the old line, and a
  // carriage return. With these at 100, 101 to 110 and 111, the summary starts at 112, the search
  // goes back from 110 and stops at 100. That 100 is less than 110 proves that at least one space
  // was written.
  const std::size_t blanked = terminal.err.find_last_not_of(' ', summary - 2);
  EXPECT_EQ('\r', terminal.err[summary - 1]) << terminal.err;
  EXPECT_EQ('\r', terminal.err[blanked]) << terminal.err;
  EXPECT_LT(blanked, summary - 2) << terminal.err;

  const RunResult quiet =
      run_on_terminal(kChangeCaseExe, work.path(), {"-q", "lib"});
  EXPECT_EQ(0, quiet.status);
  // Nothing at all is expected, neither progress nor summary. The outputs of the first run are
  // still there and are replaced without a word.
  EXPECT_EQ("", quiet.err);

  // With -v on the same terminal each line starts on a cleared line, not
  // behind the progress line.
  const RunResult verbose = run_on_terminal(kChangeCaseExe, work.path(),
                                            {"-v", "-j", "1", "lib"}, true);
  EXPECT_EQ(0, verbose.status);
  std::size_t lines = 0;
  // A -v line names the input and then the output, so "lib/" occurs twice in it. Going on from the
  // next line feed counts each line once. Without a further line feed the position is npos, the
  // search from there finds nothing, and the loop ends.
  for (std::size_t at = verbose.err.find("lib/"); at != std::string::npos;
       at = verbose.err.find("lib/", verbose.err.find('\n', at))) {
    ++lines;
    EXPECT_TRUE(verbose.err[at - 1] == '\r' || verbose.err[at - 1] == '\n')
        << verbose.err.substr(at > 60 ? at - 60 : 0, 120);
  }
  EXPECT_EQ(lines, 40u) << verbose.err;

  // Here standard error is no terminal. The progress line would bring the word "files"; the
  // summary has to come without it.
  const RunResult file = run_with(work.path(), {"lib"});
  EXPECT_EQ(0, file.status);
  EXPECT_EQ(std::string::npos, file.err.find("files")) << file.err;
  EXPECT_NE(std::string::npos, file.err.find("40 converted")) << file.err;
}

// The accession number written comes from the name; a warning on standard
// error tells when it may be wrong, and the dialogue's own lines stay as they
// were.
TEST(Batch, AQuestionableAccessionNumberIsWarnedAboutInBothModes) {
  // Three names over the same ENTRY record, which holds 10001: one agrees with it, one has a
  // suffix, and one is a different number.
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  write_file(work.path() / "10001.txt", kOld);
  write_file(work.path() / "10001_v2.txt", kOld);
  write_file(work.path() / "10002.txt", kOld);
  const RunResult plain =
      run_executable(kChangeCaseExe, work.path(), "10001\n");
  const RunResult suffixed =
      run_executable(kChangeCaseExe, work.path(), "10001_v2\n");
  EXPECT_EQ(0, suffixed.status);
  EXPECT_EQ("", plain.err);
  EXPECT_EQ(plain.out, suffixed.out);
  // The accession number is the last five characters of the name before its extension, so
  // "10001_v2" gives "01_v2". The file is converted with that number in spite of the warning, and
  // the status stays 0. The dialogue reports the full path here, whereas the batch below repeats
  // the name as it was given.
  EXPECT_EQ("change_case: warning: " + (work.path() / "10001_v2.txt").string() +
                ": its ENTRY record holds the accession number \"10001\", the "
                "file name gives \"01_v2\", not five letters and digits; "
                "\"01_v2\" was written\n",
            suffixed.err);
  EXPECT_NE(
      std::string::npos,
      read_file(work.path() / "10001_v2.exf").find("ENTRY     C      01_v2"));

  // The whole of standard error is compared, so 10001.txt, whose name agrees with its record, must
  // cause no line. It also shows that -q silences the summary but not a warning.
  const RunResult batch =
      run_with(work.path(), {"-q", "10001.txt", "10002.txt"});
  EXPECT_EQ(0, batch.status);
  EXPECT_EQ(
      "change_case: warning: 10002.txt: its ENTRY record holds the "
      "accession number \"10001\", the file name gives \"10002\"; "
      "\"10002\" was written\n",
      batch.err);
}

// The decision reads at most 1 MB: mixed-case text after a longer section in
// capitals is not seen, and the file is converted.
TEST(Batch, TheSkipDecisionReadsAtMostOneMegabyte) {
  std::string capitals;
  // Each record has 48 characters and a line feed, so 24000 of them make 1176000 bytes, enough to
  // push what follows past the limit.
  for (int i = 0; i < 24000; ++i) {  // 1.2 MB
    capitals += "           THE DATA WERE CORRECTED FOR DEAD TIME\n";
  }
  const std::string section_end = "ENDBIB               2\nENDENTRY\n";
  // An eight-digit ENTRY date and no HISTORY record: two of the three signs of a new file are
  // present already, and the mixed-case text alone decides whether it is skipped.
  const std::string start =
      "ENTRY            10001   20250101\nBIB\nCOMMENT    SEE BELOW\n";
  const std::string mixed = "           Corrected for dead time\n";
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  // Both files hold the same records in a different order. In the first the mixed-case record lies
  // behind the capitals, out of reach; in the second it stands before them and is found at once.
  // The second gets its own accession number, so that it matches its name.
  write_file(work.path() / "10001.txt", start + capitals + mixed + section_end);
  write_file(work.path() / "10002.txt",
             with(start, "10001", "10002") + mixed + capitals + section_end);
  const RunResult run = run_with(work.path(), {"10001.txt", "10002.txt"});
  // A skipped file is no failure, so the status is 0 although just one of the two inputs got an
  // output.
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(fs::exists(work.path() / "10001.exf"));
  EXPECT_FALSE(fs::exists(work.path() / "10002.exf"));
  EXPECT_NE(std::string::npos, run.err.find("1 converted, 1 skipped"))
      << run.err;
}

}  // namespace
}  // namespace exfor::testkit
