// Word forms: words of the free text written in a fixed form ("EXFOR",
// "Legendre", "HPGe"), after the lowering rules, when the run asks for it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "record_io/record.h"

namespace exfor {

/// The tool's own table (tools/make_word_forms.py writes it): each entry is
/// a form; an entry ending in "." applies only before a full stop.
extern const std::string_view kWordFormTable[];
extern const std::size_t kWordFormTableSize;

/// The forms of one run, looked up by the upper-case spelling of a word.
class WordForms {
 public:
  /// The tool's own table.
  static WordForms built_in();

  /// True when `form` can be a word form: letters and digits that start
  /// with a letter, with a "." at the end for one that applies only before
  /// a full stop.
  static bool is_form(std::string_view form);

  /// Adds the forms of `text`, one a line (blanks around a form, empty lines
  /// and lines starting with "#" are skipped), over the ones there: a form
  /// given here wins, and a form without "." also takes the place of a
  /// table form with "." of the same word. False, with the number of the
  /// first line that holds no form, when there is one; nothing is added
  /// then.
  bool add_lines(std::string_view text, int& bad_line);

  /// The form of the word spelled `upper` (upper case), `full_stop` when a
  /// "." follows it; empty when there is none.
  std::string_view form_of(const std::string& upper, bool full_stop) const;

  std::size_t size() const { return forms_.size(); }

 private:
  void add(std::string_view form);

  // Upper-case spelling (with its "." for a form before a full stop) to form.
  std::unordered_map<std::string, std::string> forms_;
};

/// Writes every word that lies in columns `first` to `last` (and before
/// `text_end`) in its form: a run of letters and digits that starts with a
/// letter, between characters that are no letters; a word that begins
/// before `first` is left as it is, and one cut by `last` ends there.
void apply_word_forms(const WordForms& forms, Record& text, int first, int last,
                      int text_end = Record::kColumns);

}  // namespace exfor
