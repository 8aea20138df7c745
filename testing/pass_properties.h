// Properties that every run of the conversion pass must have, whatever the
// input: used by the fuzz target and by the regression test over the
// fixtures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "testing/pass_run.h"

namespace exfor::testkit {

/// Empty when `run`, a run_pass of `input` with the default ACC_NUM and
/// date, has every property that a run on `input` must have,
/// else a description of the first property that fails:
/// - the pass fails only on a line of more than 80 characters, names the
///   input file and the number of the first such line;
/// - every output line ends with CR LF and holds at most 80 characters;
/// - every output byte comes from the input (a letter in either case), from
///   the fixed texts of the new records, the date, the counts or ACC_NUM;
/// - the output lines are the input lines in order, each converted (its
///   letters in either case, "19" inserted once, "et.Al." made "et al.") or
///   dropped where the record may be an old ENTRY or SUBENT, with new ENTRY,
///   SUBENT, HISTORY, stamp and ENDENTRY records between them; a record
///   whose widened text would pass column 66 may be split at a blank, the
///   words after it in a continuation record added right after it;
/// - a record without identification gets no text past column 66;
/// - from a record that surely reaches the ENDBIB step up to the next record
///   that reads "SUBENT", every record comes out unchanged and nothing new
///   stands between them;
/// - the output holds the ENDENTRY records of the input and at most one
///   more, at its end, only after a normal run, never when the last record
///   read begins "ENDENT", always when no record can have begun so;
/// - records are written as read (counts, sequence numbers and NOSUBENT
///   dates aside), and before a record identification only columns 1 to 66
///   are converted;
/// - new SUBENT records are dated and no number is written twice;
/// - BIB, ENDBIB and ENDSUBENT counts that were true stay true, and so do
///   sequence numbers that ran 1, 2, 3 ... in a subentry;
/// - the console shows only 80-column echoes, each beginning with an input
///   line that was read after the one echoed before.
std::string check_pass_properties(std::string_view input, const PassRun& run);

/// The BIB sections (a SUBENT record, BIB, records, ENDBIB) whose BIB record
/// (columns 23 to 33) or ENDBIB record (columns 12 to 22) claims another
/// number of records than the section holds; blank or odd fields are not
/// counted against it.
std::size_t inconsistent_bib_sections(
    const std::vector<std::string_view>& lines);

}  // namespace exfor::testkit
