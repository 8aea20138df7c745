// Word forms looked up by the upper-case spelling of each word of the text.
#include "case_conversion/word_forms.h"

#include <algorithm>
#include <vector>

#include "case_conversion/characters.h"

namespace exfor {
namespace {

bool word_character(char ch) { return is_letter(ch) || is_digit(ch); }

// Only a to z are raised; digits and a closing "." pass unchanged, so a key is as long as its
// form.
std::string upper_case(std::string_view word) {
  std::string upper(word);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return upper;
}

std::string_view trimmed(std::string_view line) {
  const auto blank = [](char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r';
  };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

WordForms WordForms::built_in() {
  WordForms forms;
  forms.forms_.reserve(kWordFormTableSize);
  for (std::size_t i = 0; i < kWordFormTableSize; ++i) {
    forms.add(kWordFormTable[i]);
  }
  return forms;
}

// One closing "." is taken off before the test, so "." alone is refused as empty, and so is a form
// with a "." inside it.
bool WordForms::is_form(std::string_view form) {
  if (!form.empty() && form.back() == '.') form.remove_suffix(1);
  return !form.empty() && is_letter(form.front()) &&
         std::all_of(form.begin(), form.end(), word_character);
}

bool WordForms::add_lines(std::string_view text, int& bad_line) {
  std::vector<std::string_view> given;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trimmed(text.substr(0, end));
    // The last line may lack a newline: end is then the size of the text, and end + 1 would pass
    // it.
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (line.empty() || line.front() == '#') continue;
    if (!is_form(line)) {
      bad_line = number;
      return false;
    }
    // Forms are only gathered here, so a bad line further down returns with the table still
    // unchanged.
    given.push_back(line);
  }
  // A form of the file for a word stands for it before a full stop too.
  for (std::string_view form : given) {
    // All erasing comes before any adding, so when the text gives both "Fig." and "FIG", both
    // stay, in whichever order they stand.
    if (form.back() != '.') forms_.erase(upper_case(form) + ".");
  }
  for (std::string_view form : given) add(form);
  return true;
}

void WordForms::add(std::string_view form) {
  forms_[upper_case(form)] = std::string(form);
}

// The view points into the table's own string, so it holds only until that entry is replaced or
// erased.
std::string_view WordForms::form_of(const std::string& upper,
                                    bool full_stop) const {
  if (full_stop) {
    const auto found = forms_.find(upper + ".");
    if (found != forms_.end()) return found->second;
  }
  const auto found = forms_.find(upper);
  if (found == forms_.end()) return {};
  return found->second;
}

void apply_word_forms(const WordForms& forms, Record& text, int first, int last,
                      int text_end) {
  const int end = std::min({last, text_end, Record::kColumns});
  char* columns = text.data();  // index 0 is column 1
  // The lower bound is column 1 and not `first`, so the test of column c - 1 sees a word that
  // began before the range.
  const auto at = [&](int c) {
    return c >= 1 && c <= end ? columns[c - 1] : '\0';
  };
  std::string upper;
  for (int c = std::max(first, 1); c <= end; ++c) {
    if (!is_letter(at(c)) || letter_like(at(c - 1)) ||
        word_character(at(c - 1))) {
      continue;
    }
    int word_end = c;
    while (word_character(at(word_end + 1))) ++word_end;
    const int width = word_end - c + 1;
    const char next = at(word_end + 1);
    if (!letter_like(next)) {
      upper = upper_case(
          std::string_view(columns + c - 1, static_cast<std::size_t>(width)));
      // For "FIG" before a "." with the form "Fig.", width is 3 and 3 of the 4 characters are
      // copied; an empty form copies none and leaves the word alone.
      const std::string_view form = forms.form_of(upper, next == '.');
      // A form before a full stop ends in it, and the "." stays as it is.
      const std::size_t written =
          std::min(form.size(), static_cast<std::size_t>(width));
      std::copy_n(form.data(), written, columns + c - 1);
    }
    c = word_end;
  }
}

}  // namespace exfor
