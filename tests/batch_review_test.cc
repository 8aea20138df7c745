// The review list: sorted by file and line whatever order its files and
// entries come in.
#include <gtest/gtest.h>

#include <string>

#include "batch/review.h"
#include "testing/string_io.h"

namespace exfor::testkit {
namespace {

// Adds entries for four files out of order, writes the list to a string sink and compares the
// whole text, then checks the counts by kind.
TEST(ReviewList, LinesAreSortedByFileThenLineWhateverOrderTheyCameIn) {
  ReviewList list;
  list.add("lib/b.txt", {{7, ReviewKind::kept_mixed, "later"},
                         {2, ReviewKind::count_kept, "the BIB count"},
                         {7, ReviewKind::year_kept, "same line, met later"}});
  list.add("lib/a.txt", {{1, ReviewKind::accession, "first file"}});
  // A file without entries leaves no line in the output.
  list.add("lib/c.txt", {});
  list.add("lib/a/z.txt", {{3, ReviewKind::identification, "below a/"},
                           {1, ReviewKind::skipped_new, "new"}});
  StringSink sink;
  ASSERT_TRUE(list.write(sink, "\n"));
  // lib/a.txt precedes lib/a/z.txt because "." sorts before "/" in ASCII.
  EXPECT_EQ(
      "lib/a.txt:1: accession: first file\n"
      "lib/a/z.txt:1: skipped-new: new\n"
      "lib/a/z.txt:3: identification: below a/\n"
      "lib/b.txt:2: count-kept: the BIB count\n"
      "lib/b.txt:7: kept-mixed: later\n"
      "lib/b.txt:7: year-kept: same line, met later\n",
      sink.text());
  EXPECT_EQ(1u, list.count(ReviewKind::kept_mixed));
  EXPECT_EQ(1u, list.count(ReviewKind::skipped_new));
}

}  // namespace
}  // namespace exfor::testkit
