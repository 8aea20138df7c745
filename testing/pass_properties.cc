// Properties that every run of the conversion pass must have.
#include "testing/pass_properties.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace exfor::testkit {
namespace {

constexpr std::size_t kColumns = 80;
constexpr std::size_t kTextEnd = 66;  // before a record identification

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string shown(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The input as the pass reads it: its lines up to the end of the file, a
// line holding only code 26, or the first line of more than 80 characters
// (whose 1-based number goes to `long_line`). When text other than empty
// lines and further marks follows the mark, its 1-based line number goes to
// `mark_line`.
std::vector<std::string_view> lines_read(std::string_view input,
                                         std::int64_t& long_line,
                                         std::int64_t& mark_line) {
  std::vector<std::string_view> lines;
  long_line = 0;
  mark_line = 0;
  bool after_mark = false;
  std::size_t pos = 0;
  while (pos < input.size()) {
    std::size_t end = input.find('\n', pos);
    std::string_view line;
    if (end == std::string_view::npos) {
      line = input.substr(pos);
      pos = input.size();
    } else {
      line = input.substr(pos, end - pos);
      pos = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    if (after_mark) {
      if (!line.empty() && line != "\x1a") {
        mark_line = static_cast<std::int64_t>(lines.size()) + 1;
        break;
      }
      continue;
    }
    if (line == "\x1a") {
      after_mark = true;
      continue;
    }
    if (line.size() > kColumns) {
      long_line = static_cast<std::int64_t>(lines.size()) + 1;
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

// Output lines; false (with `problem`) when a line does not end in CR LF or
// is longer than 80 characters.
bool lines_written(std::string_view output,
                   std::vector<std::string_view>& lines, std::string& problem) {
  std::size_t pos = 0;
  while (pos < output.size()) {
    std::size_t end = output.find('\n', pos);
    if (end == std::string_view::npos) {
      problem =
          "the output ends without a line feed: " + shown(output.substr(pos));
      return false;
    }
    if (end == pos || output[end - 1] != '\r') {
      problem =
          "output line " + std::to_string(lines.size() + 1) +
          " does not end in CR LF: " + shown(output.substr(pos, end - pos));
      return false;
    }
    std::string_view line = output.substr(pos, end - 1 - pos);
    if (line.size() > kColumns) {
      problem = "output line " + std::to_string(lines.size() + 1) + " has " +
                std::to_string(line.size()) + " characters: " + shown(line);
      return false;
    }
    lines.push_back(line);
    pos = end + 1;
  }
  return true;
}

bool has_identification(std::string_view line) {
  return line.size() > kTextEnd &&
         line.substr(kTextEnd).find_first_not_of(' ') != std::string_view::npos;
}

// Columns 1 to 66 of a line with an identification, without the blanks that
// pad them; the whole line otherwise.
std::string_view text_part(std::string_view line) {
  if (!has_identification(line)) return line;
  std::string_view text = line.substr(0, kTextEnd);
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The subentry number of a new SUBENT record, "***" included; empty when the
// line is none.
std::string_view new_subent_number(std::string_view line) {
  line = text_part(line);
  if (line.size() != 33 || line.substr(0, 19) != kNewSubentPrefix ||
      line.substr(22) != kSubentDate) {
    return {};
  }
  std::string_view number = line.substr(19, 3);
  const bool digits = std::all_of(number.begin(), number.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  return digits || number == "***" ? number : std::string_view();
}

bool is_new_record(std::string_view line) {
  if (line == kEndentry) return true;
  const std::string_view text = text_part(line);
  return text == kNewEntry || text == kNewHistory || text == kStamp ||
         !new_subent_number(line).empty();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The count in the 11 columns from 0-based `from`, or -1 when they do not
// hold blanks followed by digits.
std::int64_t count_field(std::string_view line, std::size_t from) {
  if (line.size() < from + 11) return -1;
  std::size_t k = from;
  while (k < from + 11 && line[k] == ' ') ++k;
  if (k == from + 11) return -1;
  std::int64_t value = 0;
  for (; k < from + 11; ++k) {
    if (!is_digit(line[k])) return -1;
    value = value * 10 + (line[k] - '0');
  }
  return value;
}

// The line with the fields that the pass may change in a record it writes
// masked: counts that hold blanks followed by digits (columns 12-22 of BIB,
// ENDBIB and ENDSUBENT, 23-33 of BIB), a five-digit sequence number behind
// an identification, and columns 26-27 of a NOSUBENT record that are blank
// or "19" before six digits.
std::string masked(std::string_view line) {
  std::string out(line);
  auto mask_count = [&](std::size_t from) {
    if (count_field(line, from) >= 0) out.replace(from, 11, 11, '#');
  };
  if (line.substr(0, 3) == "BIB") {
    mask_count(11);
    mask_count(22);
  }
  if (line.substr(0, 6) == "ENDBIB" || line.substr(0, 9) == "ENDSUBENT") {
    mask_count(11);
  }
  if (has_identification(line) && out.size() >= 79 &&
      std::all_of(out.begin() + 74, out.begin() + 79, is_digit)) {
    out.replace(74, 5, 5, '#');
  }
  if (line.substr(0, 8) == "NOSUBENT" && out.size() >= 33 &&
      (out.substr(25, 2) == "  " || out.substr(25, 2) == "19") &&
      std::all_of(out.begin() + 27, out.begin() + 33, is_digit)) {
    out.replace(25, 2, "##");
  }
  return out;
}

// `out` is `in` written by the pass without conversion.
bool copied_from(std::string_view in, std::string_view out) {
  return in == out || masked(in) == masked(out);
}

// Output character out[k] may stand for input character `in`: the same, the
// same letter in the other case, or the blank that "et.Al." -> "et al." puts
// in place of a full stop.
bool same_char(char in, std::string_view out, std::size_t k) {
  char o = out[k];
  if (in == o) return true;
  if (is_letter(in) && is_letter(o) && (in | 32) == (o | 32)) return true;
  return in == '.' && o == ' ' && k >= 2 && out.substr(k - 2, 6) == "et al.";
}

// True when `out` is `in` converted: letters in either case, and "19"
// inserted once; an insertion that would pass column 80 drops the blanks it
// pushes out.
bool converted_text(std::string_view in, std::string_view out,
                    std::size_t limit) {
  std::size_t n = in.size();
  std::size_t common = std::min(n, out.size());
  std::size_t prefix = 0;  // length of the leading stretch that corresponds
  while (prefix < common && same_char(in[prefix], out, prefix)) ++prefix;
  if (out.size() == n && prefix == n) return true;
  bool widened = out.size() == n + 2;
  bool cut = out.size() == limit && n + 2 > limit;
  if (!widened && !cut) return false;
  // The year column lies within the record: nothing is inserted behind it.
  for (std::size_t p = 0; p < n && p <= prefix; ++p) {
    if (out.substr(p, 2) != "19") continue;
    bool ok = true;
    for (std::size_t k = p; k < n && ok; ++k) {
      if (k + 2 < out.size()) {
        ok = same_char(in[k], out, k + 2);
      } else {
        ok = in[k] == ' ';  // pushed past the limit: only blanks may go
      }
    }
    if (ok) return true;
  }
  return false;
}

// The same for a whole record: before an identification only columns 1 to
// 66 are converted and the identification comes out as read, but for its
// sequence number and the counts. A converted record may have its counts
// or NOSUBENT date changed too (a NOSUBENT or ENDSUBENT record in a
// bibliographic section).
bool converted_from(std::string_view in, std::string_view out) {
  if (copied_from(in, out)) return true;
  if (!has_identification(in)) {
    // Widening never pushes text into the identification columns.
    if (has_identification(out)) return false;
    return converted_text(in, out, kColumns) ||
           converted_text(masked(in), masked(out), kColumns);
  }
  if (out.size() != in.size() ||
      masked(in).substr(kTextEnd) != masked(out).substr(kTextEnd)) {
    return false;
  }
  std::string in_text = masked(in).substr(0, kTextEnd);
  std::string out_text = masked(out).substr(0, kTextEnd);
  return converted_text(in_text, out_text, kTextEnd);
}

// True when `out`, followed by `next`, is `in` converted with a year widened
// whose text would pass column 66, split there: `out` keeps the text before
// the last blank at or before column 67 (its trailing blanks cut), and
// `next`, a record added after it, holds the words after that blank from
// column 12 on. Neither takes text past column 66 from the record.
bool split_from(std::string_view in, std::string_view out,
                std::string_view next) {
  const bool identified = has_identification(in);
  if (identified) {
    if (out.size() != in.size() ||
        masked(in).substr(kTextEnd) != masked(out).substr(kTextEnd)) {
      return false;
    }
    in = in.substr(0, kTextEnd);
  } else if (has_identification(out) || has_identification(next)) {
    return false;
  }
  const std::string_view kept = text_part(out);
  const std::string_view moved_line = text_part(next);
  const std::string_view indent = "           ";
  if (kept.empty() || kept.back() == ' ' || kept.size() > kTextEnd ||
      moved_line.size() <= indent.size() ||
      moved_line.substr(0, indent.size()) != indent ||
      moved_line[indent.size()] == ' ' || moved_line.back() == ' ') {
    return false;
  }
  const std::string_view words = moved_line.substr(indent.size());
  // The blank the record was split at stands in column kept + gap.
  for (std::size_t gap = 1; kept.size() + gap <= kTextEnd + 1; ++gap) {
    const std::size_t end = kept.size() + gap + words.size();
    if (end > in.size() + 2) break;
    if (end <= kTextEnd) continue;  // it would have fitted: no split
    bool last_blank = true;  // no blank of the words lies at or before 67
    for (std::size_t k = 0; k < words.size() && last_blank; ++k) {
      last_blank = words[k] != ' ' || kept.size() + gap + 1 + k > kTextEnd + 1;
    }
    if (!last_blank) continue;
    std::string widened(kept);
    widened.append(gap, ' ');
    widened.append(words);
    widened.resize(in.size() + 2, ' ');
    if (converted_text(in, widened, kColumns)) return true;
  }
  return false;
}

// The 80-column buffer as far as it can be known from the input alone.
struct KnownBuffer {
  std::array<char, kColumns> chars{};
  std::array<bool, kColumns> known{};

  KnownBuffer() { known.fill(true); }  // code 0 at start
  void load(std::string_view line) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      chars[c] = line[c];
      known[c] = true;
    }
  }
  void forget() { known.fill(false); }
  // Whether `literal` may stand at 0-based column `first`.
  bool may_read(std::size_t first, std::string_view literal) const {
    for (std::size_t k = 0; k < literal.size(); ++k) {
      std::size_t c = first + k;
      if (known[c] && chars[c] != literal[k]) return false;
    }
    return true;
  }
};

enum class Copy { no, first, inside };

struct RecordFacts {
  bool may_be_subent = false;  // columns 1 to 6 may read "SUBENT"
  bool may_be_endbib = false;  // columns 1 to 6 may read "ENDBIB"
  bool subent = false;         // surely replaced by a new SUBENT record
  bool after_subent = false;   // surely copied by the SUBENT block
  Copy copy = Copy::no;        // in a stretch that surely is copied
};

// What is sure about each record from the input alone. A record that reads
// "SUBENT" is replaced, and the record after it copied, unless the record
// before it may be a SUBENT record whose block copies it without a test.
// A record that reads "ENDBIB" surely reaches the ENDBIB step when the
// reference test cannot take it and the same holds; from there on records
// are copied up to the next one that reads "SUBENT". While copying, the
// buffer is never edited, so columns 1 to 6 are known exactly.
std::vector<RecordFacts> record_facts(
    const std::vector<std::string_view>& lines) {
  std::vector<RecordFacts> facts(lines.size());
  KnownBuffer buffer;
  bool copying = false;
  bool before_may_be_subent = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    buffer.load(lines[i]);
    RecordFacts& fact = facts[i];
    fact.may_be_subent = buffer.may_read(0, "SUBENT");
    fact.may_be_endbib = buffer.may_read(0, "ENDBIB");
    fact.subent = lines[i].substr(0, 6) == "SUBENT" && !before_may_be_subent;
    fact.after_subent = i > 0 && facts[i - 1].subent;
    if (copying && !fact.may_be_subent) {
      fact.copy = Copy::inside;
    } else if (!copying && lines[i].substr(0, 6) == "ENDBIB" &&
               !before_may_be_subent && !buffer.may_read(6, "REF") &&
               !buffer.may_read(7, "REF") && !buffer.may_read(8, "REF")) {
      fact.copy = Copy::first;
      copying = true;
    } else {
      copying = false;
      buffer.forget();  // a block may edit the record and the columns behind it
    }
    before_may_be_subent = fact.may_be_subent;
  }
  return facts;
}

void sort_unique(std::vector<std::size_t>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Whether the output lines are the input lines as the pass may convert,
// drop and add to them (see the header).
std::string check_alignment(const std::vector<std::string_view>& in,
                            const std::vector<std::string_view>& out) {
  std::vector<RecordFacts> facts = record_facts(in);
  std::vector<std::size_t> reach{0};  // output lines matched so far, sorted
  std::size_t n = in.size();
  for (std::size_t i = 0;; ++i) {
    // New records may stand here, except inside a stretch that is copied
    // and between a new SUBENT record and the record it copies.
    if (i == n || (facts[i].copy != Copy::inside && !facts[i].after_subent)) {
      std::vector<std::size_t> grown;
      for (std::size_t j : reach) {
        grown.push_back(j);
        while (j < out.size() && is_new_record(out[j])) grown.push_back(++j);
      }
      sort_unique(grown);
      reach.swap(grown);
    }
    if (i == n) break;
    const RecordFacts& fact = facts[i];
    std::vector<std::size_t> next;
    for (std::size_t j : reach) {
      if (i == 0 && in[0].substr(0, 5) == "ENTRY") {
        next.push_back(j);  // the old ENTRY record is dropped
      } else if (fact.subent) {
        if (j < out.size() && is_new_record(out[j]) &&
            out[j].substr(0, 6) == "SUBENT") {
          next.push_back(j + 1);  // replaced by the new SUBENT record
        }
      } else if (fact.copy != Copy::no || fact.after_subent) {
        if (j < out.size() && copied_from(in[i], out[j])) next.push_back(j + 1);
      } else {
        if (j < out.size() && converted_from(in[i], out[j]))
          next.push_back(j + 1);
        if (j + 1 < out.size() && split_from(in[i], out[j], out[j + 1])) {
          next.push_back(j + 2);
        }
        if (fact.may_be_subent) next.push_back(j);
      }
    }
    sort_unique(next);
    if (next.empty()) {
      std::size_t j = reach.back();
      const char* role = fact.subent             ? " (a SUBENT record)"
                         : fact.after_subent     ? " (copied after SUBENT)"
                         : fact.copy != Copy::no ? " (copied after ENDBIB)"
                                                 : "";
      const char* past_text_end = j < out.size() &&
                                          !has_identification(in[i]) &&
                                          has_identification(out[j])
                                      ? " (text past column 66)"
                                      : "";
      return std::string("input line ") + std::to_string(i + 1) + " " +
             shown(in[i]) + role + " has no output line; output line " +
             std::to_string(j + 1) + " is " +
             (j < out.size() ? shown(out[j]) : "missing") + past_text_end;
    }
    reach.swap(next);
  }
  if (reach.back() != out.size()) {
    return "output line " + std::to_string(reach.back() + 1) + " " +
           shown(out[reach.back()]) + " stands for no input line";
  }
  return {};
}

std::string check_bytes(const std::vector<std::string_view>& in,
                        const std::vector<std::string_view>& out) {
  std::array<bool, 256> allowed{};
  auto allow = [&](std::string_view text) {
    for (char c : text) allowed[static_cast<unsigned char>(c)] = true;
  };
  for (std::string_view line : in) {
    for (char c : line) {
      allowed[static_cast<unsigned char>(c)] = true;
      if (is_letter(c)) allowed[static_cast<unsigned char>(c ^ 32)] = true;
    }
  }
  allow(kNewEntry);
  allow(kNewSubentPrefix);
  allow(kSubentDate);
  allow(kNewHistory);
  allow(kEndentry);
  allow("0123456789* ");
  allow(kPassAccNum);
  for (std::size_t j = 0; j < out.size(); ++j) {
    for (char c : out[j]) {
      if (!allowed[static_cast<unsigned char>(c)]) {
        return "output line " + std::to_string(j + 1) + " " + shown(out[j]) +
               " holds a byte that comes from nowhere";
      }
    }
  }
  return {};
}

std::string check_console(const std::vector<std::string_view>& in,
                          std::string_view console) {
  constexpr std::size_t kEcho = kColumns + 2;
  if (console.size() % kEcho != 0) {
    return "the console holds " + std::to_string(console.size()) +
           " bytes, not a whole number of 80-column echoes";
  }
  std::size_t next_line = 0;
  for (std::size_t pos = 0; pos < console.size(); pos += kEcho) {
    std::string_view echo = console.substr(pos, kColumns);
    if (console.substr(pos + kColumns, 2) != "\r\n") {
      return "console echo " + std::to_string(pos / kEcho + 1) +
             " does not end in CR LF";
    }
    while (next_line < in.size() &&
           echo.substr(0, in[next_line].size()) != in[next_line]) {
      ++next_line;
    }
    if (next_line == in.size()) {
      return "console echo " + std::to_string(pos / kEcho + 1) + " " +
             shown(echo) +
             " begins with no input line read after the last echo";
    }
    ++next_line;
  }
  return {};
}

// The "ENDENTRY" records: no block ever edits one (they lower from column 11
// on), so the output holds those of the input, plus one added at the end
// of a run that ends normally when no record read "ENDENT" (never after an
// error, never when the last record read does).
std::string check_endentry(const std::vector<std::string_view>& in,
                           const std::vector<std::string_view>& out,
                           bool failed) {
  auto count = [](const std::vector<std::string_view>& lines) {
    return std::count(lines.begin(), lines.end(), kEndentry);
  };
  const auto added = count(out) - count(in);
  bool may_have_met = false;  // a record may have read "ENDENT"
  for (std::string_view line : in) {
    std::size_t k = std::min<std::size_t>(line.size(), 6);
    may_have_met = may_have_met ||
                   line.substr(0, k) == std::string_view("ENDENT").substr(0, k);
  }
  const bool last_met = !in.empty() && in.back().substr(0, 6) == "ENDENT";
  if (added < 0 || added > 1 || (added == 1 && out.back() != kEndentry) ||
      (added == 1 && (failed || last_met)) ||
      (added == 0 && !failed && !may_have_met)) {
    return "the output holds " + std::to_string(count(out)) +
           " ENDENTRY records for " + std::to_string(count(in)) +
           " in the input" + (failed ? " after an error" : "") +
           (last_met ? ", whose last record reads ENDENT" : "");
  }
  return {};
}

// When no input record begins like a new SUBENT record, every SUBENT record
// of the output is new, and no number is written twice: they grow from 001
// on, until the numbers pass 999 and are written as "***".
std::string check_subent_numbers(const std::vector<std::string_view>& in,
                                 const std::vector<std::string_view>& out) {
  for (std::string_view line : in) {
    if (line.substr(0, 10) == kNewSubentPrefix.substr(0, 10)) return {};
  }
  int count = 0;
  std::string_view last = "000";
  for (std::string_view line : out) {
    const std::string_view number = new_subent_number(line);
    if (number.empty()) continue;
    ++count;
    if (last == "***" ? number != "***" : number != "***" && number <= last) {
      return "new SUBENT record " + std::to_string(count) + " is numbered " +
             std::string(number) + " after " + std::string(last);
    }
    last = number;
  }
  return {};
}

}  // namespace

std::size_t inconsistent_bib_sections(
    const std::vector<std::string_view>& lines) {
  std::size_t inconsistent = 0;
  for (std::size_t s = 0; s + 1 < lines.size(); ++s) {
    if (lines[s].substr(0, 6) != "SUBENT" ||
        lines[s + 1].substr(0, 3) != "BIB") {
      continue;
    }
    std::size_t e = s + 2;
    while (e < lines.size() && lines[e].substr(0, 6) != "ENDBIB" &&
           lines[e].substr(0, 6) != "SUBENT") {
      ++e;
    }
    if (e == lines.size() || lines[e].substr(0, 6) != "ENDBIB") continue;
    const auto records = static_cast<std::int64_t>(e - s - 2);
    const std::int64_t claimed = count_field(lines[s + 1], 22);
    const std::int64_t closing = count_field(lines[e], 11);
    if ((claimed >= 0 && claimed != records) ||
        (closing >= 0 && closing != records)) {
      ++inconsistent;
    }
  }
  return inconsistent;
}

namespace {

// The subentries of the lines: each SUBENT record with the ENDSUBENT record
// that closes it, before any other SUBENT record.
template <typename Visit>
void for_each_subentry(const std::vector<std::string_view>& lines,
                       Visit visit) {
  for (std::size_t s = 0; s < lines.size(); ++s) {
    if (lines[s].substr(0, 6) != "SUBENT") continue;
    std::size_t e = s + 1;
    while (e < lines.size() && lines[e].substr(0, 9) != "ENDSUBENT" &&
           lines[e].substr(0, 6) != "SUBENT") {
      ++e;
    }
    if (e < lines.size() && lines[e].substr(0, 9) == "ENDSUBENT") visit(s, e);
  }
}

// The records of the ENDSUBENT counts: SUBENT to ENDSUBENT, both left out.
std::size_t inconsistent_subentries(
    const std::vector<std::string_view>& lines) {
  std::size_t inconsistent = 0;
  for_each_subentry(lines, [&](std::size_t s, std::size_t e) {
    const std::int64_t closing = count_field(lines[e], 11);
    if (closing >= 0 && closing != static_cast<std::int64_t>(e - s - 1)) {
      ++inconsistent;
    }
  });
  return inconsistent;
}

// The five-digit sequence number behind an identification, or -1.
std::int64_t sequence_number(std::string_view line) {
  if (!has_identification(line) || line.size() < 79 ||
      !std::all_of(line.begin() + 74, line.begin() + 79, is_digit)) {
    return -1;
  }
  std::int64_t value = 0;
  for (std::size_t k = 74; k < 79; ++k) value = value * 10 + (line[k] - '0');
  return value;
}

// Subentries whose records all carry sequence numbers, but not numbered 1,
// 2, 3 ... up to an ENDSUBENT record numbered 99999.
std::size_t misnumbered_subentries(const std::vector<std::string_view>& lines) {
  std::size_t misnumbered = 0;
  for_each_subentry(lines, [&](std::size_t s, std::size_t e) {
    bool numbered = true;
    bool in_order = sequence_number(lines[e]) == 99999;
    for (std::size_t k = s; k <= e && numbered; ++k) {
      const std::int64_t sequence = sequence_number(lines[k]);
      numbered = sequence >= 0;
      if (k < e) {
        in_order = in_order && sequence == static_cast<std::int64_t>(k - s + 1);
      }
    }
    if (numbered && !in_order) ++misnumbered;
  });
  return misnumbered;
}

// Counts that were true in the input stay true in the output, and sequence
// numbers that ran 1, 2, 3 ... in a subentry still do, where every record
// that reads "SUBENT" surely starts a subentry, every one that reads
// "ENDBIB" surely ends its bibliographic section, and no other record can
// do either through what earlier records left behind it (elsewhere the
// sections of the pass are not those that the records seem to frame).
std::string check_counts(const std::vector<std::string_view>& in,
                         const std::vector<std::string_view>& out) {
  const std::vector<RecordFacts> facts = record_facts(in);
  for (std::size_t i = 0; i < in.size(); ++i) {
    const bool subent = in[i].substr(0, 6) == "SUBENT";
    const bool endbib = in[i].substr(0, 6) == "ENDBIB";
    if ((subent && !facts[i].subent) || (!subent && facts[i].may_be_subent) ||
        (endbib && facts[i].copy != Copy::first) ||
        (!endbib && facts[i].may_be_endbib && facts[i].copy == Copy::no)) {
      return {};
    }
  }
  if (inconsistent_bib_sections(in) == 0 &&
      inconsistent_bib_sections(out) > 0) {
    return "a BIB section whose counts were true in the input is miscounted "
           "in the output";
  }
  if (inconsistent_subentries(in) == 0 && inconsistent_subentries(out) > 0) {
    return "a subentry whose ENDSUBENT count was true in the input is "
           "miscounted in the output";
  }
  if (misnumbered_subentries(in) == 0 && misnumbered_subentries(out) > 0) {
    return "a subentry whose sequence numbers ran 1, 2, 3 ... in the input "
           "does not in the output";
  }
  return {};
}

}  // namespace

std::string check_pass_properties(std::string_view input, const PassRun& run) {
  std::int64_t long_line = 0;
  std::int64_t mark_line = 0;
  std::vector<std::string_view> in = lines_read(input, long_line, mark_line);
  if (mark_line > 0) {
    if (!run.failure || run.failure->kind() != FailureKind::text_after_end ||
        run.failure->file() != kPassInputName ||
        run.failure->line() != mark_line) {
      return "text follows the end-of-file mark on line " +
             std::to_string(mark_line) + ", but the pass did not report it";
    }
  } else if (long_line > 0) {
    if (!run.failure || run.failure->kind() != FailureKind::line_too_long ||
        run.failure->file() != kPassInputName ||
        run.failure->line() != long_line) {
      return "line " + std::to_string(long_line) +
             " is longer than 80 characters, but the pass did not report it"
             " for that line of " +
             std::string(kPassInputName);
    }
  } else if (run.failure) {
    return std::string("the pass failed (") + run.failure->what() +
           ") on input it must convert";
  }

  std::vector<std::string_view> out;
  std::string problem;
  if (!lines_written(run.output, out, problem)) return problem;

  if (in.empty()) {
    if (!run.failure && !(out.size() == 1 && out[0] == kEndentry)) {
      return "an empty input must give only ENDENTRY";
    }
    if (run.failure && !out.empty()) return "a failing first read wrote output";
  } else if (out.empty() || text_part(out[0]) != kNewEntry) {
    return "the output does not begin with the new ENTRY record";
  }

  if (problem = check_bytes(in, out); !problem.empty()) return problem;
  if (problem = check_alignment(in, out); !problem.empty()) return problem;
  if (problem = check_endentry(in, out, run.failure.has_value());
      !problem.empty()) {
    return problem;
  }
  if (problem = check_subent_numbers(in, out); !problem.empty()) return problem;
  if (problem = check_counts(in, out); !problem.empty()) return problem;
  return check_console(in, run.console);
}

}  // namespace exfor::testkit
