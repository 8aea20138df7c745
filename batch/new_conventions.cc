/*
 * Walks the first records of a file line by line and decides whether it already follows the new
 * conventions. The first line must pass the date test; lines up to BIB are then passed over, and
 * those up to ENDBIB are searched for lower-case letters and six-digit HISTORY dates. No state is
 * kept between calls, so a caller with more bytes passes the whole beginning again until it gets a
 * verdict instead of nullopt. The verdict can then be turned into words for the user.
 */
#include "batch/new_conventions.h"

#include <algorithm>

namespace exfor {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// Columns `first` to `first` + `count` - 1 of `line`, as far as it has them.
std::string_view columns(std::string_view line, std::size_t first,
                         std::size_t count) {
  // Columns count from 1; without this check `substr` would throw for a line that ends well before
  // `first`.
  if (line.size() < first) return {};
  return line.substr(first - 1, count);
}

// The length is compared too, since `columns` gives fewer characters for a short line.
bool all_digits(std::string_view text, std::size_t count) {
  return text.size() == count &&
         std::all_of(text.begin(), text.end(), is_digit);
}

bool has_eight_digit_entry_date(std::string_view line) {
  return columns(line, 1, 5) == "ENTRY" && all_digits(columns(line, 26, 8), 8);
}

bool is_bib(std::string_view line) {
  return columns(line, 1, 3) == "BIB" && (line.size() == 3 || line[3] == ' ');
}

bool has_lower_case(std::string_view line) {
  const std::string_view text = columns(line, 12, 55);  // columns 12 to 66
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return c >= 'a' && c <= 'z'; });
}

// Column 19 tells the two forms apart: "(850412)" has ")" there and matches, "(19850412)" has a
// digit there and does not.
bool has_six_digit_date(std::string_view line) {
  const std::string_view after = columns(line, 19, 1);
  return columns(line, 12, 1) == "(" && all_digits(columns(line, 13, 6), 6) &&
         (after.empty() || !is_digit(after.front()));
}

}  // namespace

std::optional<NewConventionsVerdict> judge_new_conventions(
    std::string_view bytes, bool all_read) {
  std::int64_t number = 0;
  std::int64_t mixed_line = 0;
  bool in_bib = false;
  bool in_history = false;
  bool section_ended = false;  // ENDBIB or the end-of-file mark was met
  while (!bytes.empty()) {
    const std::size_t feed = bytes.find('\n');
    // A line cut by the end of what was read is taken only when no more
    // will come.
    if (feed == std::string_view::npos && !all_read) return std::nullopt;
    std::string_view line = bytes.substr(0, feed);
    bytes.remove_prefix(feed == std::string_view::npos ? bytes.size()
                                                       : feed + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "\x1a") {  // the end-of-file mark
      section_ended = true;
      break;
    }
    ++number;
    if (number == 1) {
      if (!has_eight_digit_entry_date(line)) {
        return NewConventionsVerdict{NewConventionsTest::entry_date, 0};
      }
      continue;
    }
    if (!in_bib) {
      in_bib = is_bib(line);
      continue;
    }
    if (columns(line, 1, 6) == "ENDBIB") {
      section_ended = true;
      break;
    }
    // Continuation records (columns 1 to 5 blank) belong to the block before.
    if (columns(line, 1, 5) != "     ") {
      in_history = columns(line, 1, 6) == "HISTOR";
    }
    // Returns at once, so a six-digit date outweighs mixed-case text found earlier. Mixed-case
    // text only notes its first line, and the search goes on, as a HISTORY record may still
    // follow.
    if (in_history && has_six_digit_date(line)) {
      return NewConventionsVerdict{NewConventionsTest::six_digit_history,
                                   number};
    }
    if (mixed_line == 0 && has_lower_case(line)) mixed_line = number;
  }
  // Until the section has ended, a later line could still change the outcome, so more bytes are
  // asked for.
  if (!section_ended && !all_read) return std::nullopt;
  // Empty input, or input that begins with the end-of-file mark, has no first record to test.
  if (number == 0)
    return NewConventionsVerdict{NewConventionsTest::entry_date, 0};
  if (mixed_line == 0) {
    return NewConventionsVerdict{NewConventionsTest::capitals_only, 0};
  }
  return NewConventionsVerdict{NewConventionsTest::all_hold, mixed_line};
}

std::string new_conventions_reason(const NewConventionsVerdict& verdict) {
  switch (verdict.test) {
    case NewConventionsTest::all_hold:
      return "mixed-case text in line " + std::to_string(verdict.line) +
             ", an eight-digit ENTRY date, no six-digit HISTORY date";
    case NewConventionsTest::entry_date:
      return "no eight-digit date in its ENTRY record";
    case NewConventionsTest::capitals_only:
      return "its first bibliographic section is all capitals";
    case NewConventionsTest::six_digit_history:
      return "a six-digit HISTORY date in line " + std::to_string(verdict.line);
  }
  return {};
}

}  // namespace exfor
