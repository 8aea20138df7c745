// The review list and the check mode through the executable: one exact line
// per kind, --check writing nothing, and equal lists for one and eight
// workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_paths.h"
#include "testing/batch_fixtures.h"
#include "testing/files.h"
#include "testing/run_executable.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

/// `file` with `to` put in place of the first `from`.
std::string with(std::string file, const std::string& from,
                 const std::string& to) {
  // The copy made by the by-value parameter is changed, so the shared fixtures stay whole. If
  // `from` is absent, find gives npos and replace throws std::out_of_range, which fails the test
  // instead of running it on an unchanged input.
  file.replace(file.find(from), from.size(), to);
  return file;
}

/// `text` padded to column 66, then the identification of subentry
/// 10001001 with sequence number `sequence`.
std::string id(std::string text, int sequence) {
  // Text longer than 66 characters would be cut here, not only padded.
  text.resize(66, ' ');
  // Adding 100000 and dropping the leading 1 keeps the zeros in front: 4 becomes 100004, then
  // "00004". This holds for 0 to 99999. The record is 66 + 8 + 5 + 1 = 80 columns.
  return text + "10001001" + std::to_string(100000 + sequence).substr(1) +
         " \n";
}

/// A reference filled up to column 80 without a blank after its code.
std::string filled_reference() {
  // The text up to the closing parenthesis takes 27 columns, so the filler runs from column 28 to
  // 80. Without a blank there, the year 57 can be neither widened in place nor split off onto
  // another record.
  std::string reference = "REFERENCE  (J,NP,12,345,57)";
  reference.resize(80, 'X');
  return reference;
}
// The reference is the second record, hence the ":2:" in the line expected for it.
const std::string kReferenceKept =
    "ENTRY            10001     850312\n" + filled_reference() + "\nENDENTRY\n";
const std::string kNinesInside =
    id("ENTRY            10001     850312", 0) +
    id("SUBENT        10001001     850312", 1) +
    id("BIB                  1          1", 2) + id("TITLE      A", 3) +
    id("ENDBIB               1", 99999) + id("ENDSUBENT            4", 99999);

// The tool runs in `directory` and gets relative names, so the expected lines can be written whole
// without the path of the temporary folder.
RunResult run_with(const fs::path& directory,
                   std::vector<std::string> arguments) {
  RunOptions options;
  options.arguments = std::move(arguments);
  return run_executable(kChangeCaseExe, directory, "", options);
}

void lay_out(const fs::path& root,
             const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) {
    // A name may carry folders of its own, which must exist before the file is written. Folders
    // already there are no error, so several files can share one.
    fs::create_directories((root / name).parent_path());
    write_file(root / name, bytes);
  }
}

/// Every name below `root`, folders included.
std::vector<std::string> names_below(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.push_back(fs::relative(entry.path(), root).string());
  }
  // The iterator gives entries in no fixed order; without sorting, two listings of an unchanged
  // tree could differ.
  std::sort(names.begin(), names.end());
  return names;
}

// The name matters as much as the bytes: the accession number in the ENTRY record is compared with
// it.
struct KindCase {
  const char* name;  // the file, in folder d
  std::string bytes;
  const char* line;  // the review line expected, whole
};

// Each input is altered in one place, or named differently, so that it gives a single review line.
// The table must stay below the two strings it copies, since objects in one file are initialised
// in order of definition. The worker test below relies on there being six rows and on the first
// one giving a line.
const KindCase kKinds[] = {
    {"10001.txt", kReferenceKept,
     "d/10001.txt:2: year-kept: two-digit year \"57\" left as read: widened, "
     "the text would pass column 66 and holds no blank after the code to "
     "split it at"},
    {"10001.txt", with(kOld, "ENDBIB               2", "ENDBIB"),
     "d/10001.txt:6: count-kept: the record count of the ENDBIB record "
     "(columns 12-22) left as read (blank), although 1 record was added"},
    {"10002.txt", kOld,
     "d/10002.txt:1: accession: its ENTRY record holds the accession number "
     "\"10001\", the file name gives \"10002\"; the output gets \"10002\""},
    {"10001.txt", with(kOld, "AU-197", "Au-197"),
     "d/10001.txt:4: kept-mixed: kept in its case: its text already holds "
     "lower-case letters"},
    {"10001.txt", kNew,
     "d/10001.txt:4: skipped-new: already in the new conventions (mixed-case "
     "text in line 4, an eight-digit ENTRY date, no six-digit HISTORY date); "
     "--force converts it"},
    {"10001.txt", kNinesInside,
     "d/10001.txt:5: identification: sequence number 99999 left as read: "
     "99999 is never moved on, although 1 record was added before it"},
};

// With --review the warnings and skip notices go only into the list.
TEST(Review, EachKindIsOneExactLine) {
  // The review line must be the same with and without --check; only the "would convert" line and
  // the exit status differ.
  for (const bool check : {false, true}) {
    for (const KindCase& c : kKinds) {
      SCOPED_TRACE(std::string(c.line) + (check ? " (--check)" : ""));
      TempDirectory work;
      ASSERT_FALSE(work.path().empty());
      lay_out(work.path(), {{std::string("d/") + c.name, c.bytes}});
      std::vector<std::string> arguments = {"--review", "-", "d"};
      // Put in front, because an insertion between "--review" and its "-" would part the option
      // from its value.
      if (check) arguments.insert(arguments.begin(), "--check");
      const RunResult run = run_with(work.path(), arguments);
      ASSERT_TRUE(run.exited);
      const bool skipped =
          std::string(c.line).find("skipped-new") != std::string::npos;
      std::string out = std::string(c.line) + "\n";
      // Standard output carries the conversion notice before the list, for example "would convert
      // d/10001.txt -> d/10001.exf". A skipped file has no such notice.
      if (check && !skipped) {
        const std::string input = std::string("d/") + c.name;
        out = "would convert " + input + " -> " + with(input, ".txt", ".exf") +
              "\n" + out;
      }
      EXPECT_EQ(out, run.out);
      // Under --check, status 1 says that something would be converted. A skipped file alone gives
      // 0 in both modes.
      EXPECT_EQ(check && !skipped ? 1 : 0, run.status) << run.err;
      EXPECT_EQ(std::string::npos, run.err.find("warning")) << run.err;
      EXPECT_EQ(std::string::npos, run.err.find("already in the new"))
          << run.err;
    }
  }
}

TEST(Review, WithoutAReviewListTheWarningsStayOnStandardError) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  lay_out(work.path(), {{"10002.txt", kOld}, {"10001.txt", kNew}});
  // The folder "." does not show up in the names reported: the warning begins with "10002.txt",
  // not "./10002.txt".
  const RunResult run = run_with(work.path(), {"--check", "."});
  EXPECT_EQ(1, run.status);
  EXPECT_NE(std::string::npos,
            run.err.find("warning: 10002.txt: its ENTRY record holds the "
                         "accession number \"10001\", the file name gives "
                         "\"10002\"; \"10002\" would be written"))
      << run.err;
  EXPECT_NE(std::string::npos,
            run.err.find("skipped, already in the new conventions"))
      << run.err;
}

TEST(Check, WritesNothingAndSaysWhatWouldBeConverted) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  const std::map<std::string, std::string> tree = {
      {"lib/a/10001.txt", kNew},
      {"lib/a/10002.txt", with(kOld, "10001", "10002")},
      // A record kept in mixed case before the line that fails: a failed
      // file has no review lines.
      {"lib/b/10003.txt", with(kTooLong, "10001     850312\n",
                               "10003     850312\nTITLE      Mixed\n")},
  };
  lay_out(work.path(), tree);
  const std::vector<std::string> before = names_below(work.path());
  struct Run {
    std::vector<std::string> arguments;
    std::string out;
  };
  // With -o the tree below the folder argument is repeated under the output folder without the
  // argument's own name: lib/a/10002.txt goes to out/a/10002.exf. The failed file appears on
  // standard error only.
  const Run runs[] = {
      {{"--check", "lib"},
       "would convert lib/a/10002.txt -> lib/a/10002.exf\n"},
      {{"--check", "-o", "out", "-j", "3", "--review", "-", "lib"},
       "would convert lib/a/10002.txt -> out/a/10002.exf\n"
       "lib/a/10001.txt:4: skipped-new: already in the new conventions "
       "(mixed-case text in line 4, an eight-digit ENTRY date, no six-digit "
       "HISTORY date); --force converts it\n"},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.arguments.size());
    const RunResult run = run_with(work.path(), r.arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(r.out, run.out);
    EXPECT_NE(std::string::npos,
              run.err.find("1 would be converted, 1 would be skipped, 1 "
                           "failed"))
        << run.err;
    EXPECT_NE(std::string::npos, run.err.find("lib/b/10003.txt, line 3"))
        << run.err;
    // No output, no temporary file, no output folder; inputs as they were.
    EXPECT_EQ(before, names_below(work.path()));
    for (const auto& [name, bytes] : tree) {
      EXPECT_EQ(bytes, read_file(work.path() / name));
    }
  }

  // Nothing that would be converted and nothing failing: 0; a usage error:
  // 2.
  fs::remove(work.path() / "lib/a/10002.txt");
  // Only the file that is skipped remains, and a skip alone does not raise the status.
  fs::remove(work.path() / "lib/b/10003.txt");
  const RunResult clean = run_with(work.path(), {"--check", "lib"});
  EXPECT_EQ(0, clean.status) << clean.err;
  EXPECT_EQ("", clean.out);
  EXPECT_EQ(2, run_with(work.path(), {"--check", "--bogus", "lib"}).status);
  EXPECT_EQ(2, run_with(work.path(), {"--review", "", "lib"}).status);
}

TEST(Review, AFileListIsWrittenWholeAndARunThatCannotKeepItConvertsNothing) {
  TempDirectory work;
  ASSERT_FALSE(work.path().empty());
  lay_out(work.path(), {{"d/10002.txt", kOld}});
  // Old content stands there first, so the whole-file comparison below also shows that the list
  // replaces it and is not appended.
  write_file(work.path() / "review.txt", "an old list\n");
  const RunResult run =
      run_with(work.path(), {"-q", "--review", "review.txt", "d"});
  EXPECT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_EQ(
      "d/10002.txt:1: accession: its ENTRY record holds the accession "
      "number \"10001\", the file name gives \"10002\"; the output gets "
      "\"10002\"\n",
      read_file(work.path() / "review.txt"));
  // The first run made this output. It has to go, or the last check could not tell whether the
  // second run converted anything.
  fs::remove(work.path() / "d/10002.exf");

  const RunResult missing =
      run_with(work.path(), {"--review", "no/such/folder/review.txt", "d"});
  EXPECT_EQ(1, missing.status);
  EXPECT_NE(std::string::npos,
            missing.err.find("cannot create the review list ("))
      << missing.err;
  EXPECT_FALSE(fs::exists(work.path() / "d/10002.exf"));
}

TEST(Review, TheListIsTheSameForOneAndEightWorkers) {
  // Every kind, in many folders, so that the workers finish out of order.
  std::map<std::string, std::string> files;
  for (int i = 0; i < 48; ++i) {
    // Since 6 and 5 share no factor, the kinds spread over all five folders; 48 files give each
    // kind eight times. File 7, for instance, is kind 1 in lib/2. The number in front keeps the
    // names unique.
    const KindCase& c = kKinds[i % 6];
    const std::string folder = "lib/" + std::to_string(i % 5) + "/";
    files[folder + std::to_string(i) + "_" + c.name] = c.bytes;
  }
  std::string lists[2];
  const char* jobs[] = {"1", "8"};
  for (int run_index = 0; run_index < 2; ++run_index) {
    TempDirectory work;
    ASSERT_FALSE(work.path().empty());
    lay_out(work.path(), files);
    const RunResult run =
        run_with(work.path(),
                 {"--check", "-j", jobs[run_index], "--review", "-", "lib"});
    ASSERT_TRUE(run.exited);
    // The review list follows the "would convert" lines.
    const std::size_t start = run.out.find("lib/0/0_10001.txt:");
    // The colon right after the name picks out the review line; in a "would convert" line a blank
    // follows the name.
    ASSERT_NE(std::string::npos, start) << run.out;
    const std::size_t last = run.out.rfind("would convert", start);
    ASSERT_NE(std::string::npos, last) << run.out;
    // The list starts after the end of the last "would convert" line before that point. Cutting
    // there, and not at the line found, keeps whatever the list holds ahead of it.
    lists[run_index] = run.out.substr(run.out.find('\n', last) + 1);
  }
  EXPECT_EQ(lists[0], lists[1]);
  EXPECT_EQ(std::string::npos, lists[0].find("would convert"));
  // Two empty lists would be equal too, so the list must be shown to hold every kind.
  for (const char* kind : {"year-kept", "count-kept", "accession", "kept-mixed",
                           "skipped-new", "identification"}) {
    EXPECT_NE(std::string::npos, lists[0].find(kind)) << kind;
  }
}

}  // namespace
}  // namespace exfor::testkit
