// The blocks of the conversion pass: SUBENT, TITLE, AUTHOR, references and
// EXP-YEAR, HISTORY, DECAY-DATA, the ENDBIB step and every other
// bibliographic keyword.
#include "conversion/blocks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "case_conversion/characters.h"
#include "case_conversion/mends.h"
#include "case_conversion/scanners.h"
#include "case_conversion/small_char.h"
#include "conversion/exchange_layout.h"
#include "conversion/mixed_case.h"
#include "record_io/bits.h"
#include "record_io/record_io.h"

namespace exfor {
namespace {

constexpr int kColumns = Record::kColumns;

/// Converts columns `first` to `last` with the run's case state and mode,
/// within the text of the record, which ends at `text_end` (66 before an
/// identification, else 80). A record kept in mixed case is not touched, nor
/// is the case state.
void convert_case(PassContext& pass, int first, int last, int text_end) {
  if (pass.keep_case) return;
  // In author mode the engine only lowers, so a range without columns (the
  // part of a one-letter initial behind its letter) leaves all as it is.
  if (first > last && pass.state.AUTHOR_MODE) return;
  SMALL_CHAR(pass.state.RECORD, first, last, pass.state.CASE_STATE,
             pass.state.AUTHOR_MODE, text_end);
  if (pass.word_forms != nullptr && !pass.state.AUTHOR_MODE) {
    apply_word_forms(*pass.word_forms, pass.state.RECORD, first, last,
                     text_end);
  }
}

/// Writes the words that widening a year moved out of the record just
/// written as the continuation record after it. They are not converted
/// again, nor echoed: only records read are. There must be some.
void write_moved_words(PassContext& pass) {
  std::string line(11, ' ');
  line += pass.moved_words;
  pass.moved_words.clear();
  write_added_line(pass.state.book, pass.output, line);
}

/// The steps that every block runs for its keyword record and each
/// continuation record: convert, write, read the next record, and go on while
/// that one is a continuation record. `echo` shows each record read.
/// `convert(record, text_end)` gets the last column of the record's text.
template <typename Convert>
BlockEnd run_block(PassContext& pass, bool echo, Convert convert) {
  PassState& state = pass.state;
  for (;;) {
    count_up(state.HOLD_COUNT);
    // Judged on the record as read, before any of its columns change.
    pass.keep_case = is_mixed_case_text(state.RECORD);
    const PassEvents& events = state.book.events;
    if (pass.keep_case && events) {
      events.report(PassEventKind::kept_mixed, events.line(),
                    "kept in its case: its text already holds lower-case "
                    "letters");
    }
    convert_text_columns(state.RECORD, convert);
    pass.keep_case = false;
    write_record(pass);
    if (!pass.moved_words.empty()) write_moved_words(pass);  // seldom
    if (READ_RECORD(pass.input, state.RECORD) == ReadOutcome::end_of_file) {
      return BlockEnd::end_of_input;
    }
    count_up(state.HOLD_COUNT);
    if (echo) pass.echo.echo(state.RECORD);
    if (!is_continuation(state.RECORD)) return BlockEnd::end_of_cycle;
  }
}

/// A code in parentheses from column 12 keeps its case and the free text
/// after its closing ")" is converted; a record without one is converted
/// from column 11. Gives the closing column, or 0 when there is no code.
int convert_after_code(PassContext& pass, Record& record, int text_end) {
  const int length = record.RECORD_LEN();
  if (record.column(12) != '(') {
    convert_case(pass, 11, length, text_end);
    return 0;
  }
  const int close = NUMB_BRAC(record, length);
  if (close < length) convert_case(pass, close, length, text_end);
  return close;
}

/// Widens the year from `year_column` as widen_year does (its code closes
/// in column `close`), and tells the observer when a year there was left as
/// read. `what` names it ("two-digit year", "six-digit date").
void widen(PassContext& pass, Record& record, int year_column, int close,
           int last_column, std::string_view what) {
  const Widening widening =
      widen_year(record, year_column, close, last_column, pass.moved_words);
  const PassEvents& events = pass.state.book.events;
  if (widening != Widening::kept || !events) return;
  std::string year;
  for (int c = year_column; c <= record.RECORD_LEN() && year.size() < 8; ++c) {
    const char ch = record.column(c);
    if (ch < '0' || ch > '9') break;
    year += ch;
  }
  events.report(PassEventKind::year_kept, events.line(),
                std::string(what) + " \"" + year +
                    "\" left as read: widened, the text would pass column " +
                    std::to_string(kTextEnd) +
                    " and holds no blank after the code to split it at");
}

}  // namespace

int first_column_of(const Record& record, char ch, int from, int to) {
  from = std::max(from, 1);
  to = std::min(to, kColumns);
#if defined(CHANGE_CASE_SSE2)
  // 16 columns at a time; a load that would pass column 80 starts earlier,
  // and bit i of the load from column `at` is column at + i.
  const char* chars = record.all_columns().data();
  for (int first = from; first <= to; first += 16) {
    const int at = std::min(first, kColumns - 15);
    auto found = static_cast<unsigned>(byte_mask16(chars + at - 1, ch));
    found &= ~0u << (first - at);                      // seen before
    if (to - at < 15) found &= (2u << (to - at)) - 1;  // past `to`
    if (found != 0) return at + lowest_bit(found);
  }
#else
  for (int c = from; c <= to; ++c) {
    if (record.column(c) == ch) return c;
  }
#endif
  return 0;
}

namespace {

/// No year of this record starts in `year_column`, or it has its century.
bool no_year_to_widen(const Record& record, int year_column) {
  // A year column behind the record (a code ending in a comma, a "(" left
  // in column 12 by a longer record) holds no year of this record.
  return year_column < 1 || year_column > record.RECORD_LEN() ||
         record.columns_equal(year_column, "19") ||
         record.columns_equal(year_column, "20");
}

/// The last column up to `last` that is not blank, or 0.
int last_non_blank(const Record& record, int last) {
  while (last >= 1 && record.column(last) == ' ') --last;
  return last;
}

}  // namespace

Widening insert_century(Record& record, int year_column, int last_column) {
  if (no_year_to_widen(record, year_column)) return Widening::no_year;
  const int length = record.RECORD_LEN();
  const int widened = length + 2;
  // What would be pushed past the last column may be dropped only when it
  // is blank.
  for (int c = last_column + 1; c <= widened; ++c) {
    const char pushed = c == year_column + 1 ? '9' : record.column(c - 2);
    if (pushed != ' ') return Widening::kept;
  }
  const int new_length = std::min(widened, last_column);
  for (int c = new_length; c >= year_column + 2; --c) {
    record.set_column(c, record.column(c - 2));
  }
  record.set_column(year_column, '1');
  record.set_column(year_column + 1, '9');
  record.set_length(new_length);
  return Widening::widened;
}

Widening widen_year(Record& record, int year_column, int close, int last_column,
                    std::string& moved) {
  moved.clear();
  if (no_year_to_widen(record, year_column)) return Widening::no_year;
  const int length = record.RECORD_LEN();
  // The widened text: "19" in the year's columns, then the record from the
  // year on, two columns to the right.
  const auto widened = [&](int c) {
    if (c < year_column) return record.column(c);
    if (c <= year_column + 1) return c == year_column ? '1' : '9';
    return record.column(c - 2);
  };
  const int end = last_non_blank(record, length);
  const int widened_end = end >= year_column ? end + 2 : year_column + 1;
  if (widened_end <= kTextEnd) {
    return insert_century(record, year_column, last_column);
  }
  // The split blank lies behind the code, and so behind the year.
  if (close <= 0) return Widening::kept;
  const int code_end =
      std::max(close >= year_column ? close + 2 : close, year_column + 1);
  int blank = std::min(kTextEnd + 1, widened_end);
  while (blank > code_end && widened(blank) != ' ') --blank;
  if (blank <= code_end) return Widening::kept;
  int first = blank + 1;
  while (widened(first) == ' ') ++first;
  for (int c = first; c <= widened_end; ++c) moved += widened(c);
  int kept = blank - 1;
  while (widened(kept) == ' ') --kept;
  for (int c = kept; c >= year_column + 2; --c) {
    record.set_column(c, record.column(c - 2));
  }
  record.set_column(year_column, '1');
  record.set_column(year_column + 1, '9');
  // Before an identification the columns up to 66 are written too.
  for (int c = kept + 1; c <= length; ++c) record.set_column(c, ' ');
  record.set_length(kept);
  return Widening::widened;
}

/// Replaces a SUBENT record by a new, dated one and copies the record after
/// it (normally BIB) unchanged, whatever it holds.
BlockEnd run_subent_block(PassContext& pass) {
  PassState& state = pass.state;
  state.AFTER_ENDBIB = 0;
  state.HOLD_COUNT = 1;
  count_up(state.SUB_COUNT);
  OutputBook& book = state.book;
  const std::int32_t number = next_subentry_number(book, state.RECORD);
  write_replacing(book, pass.output, pass.new_subent.with_number(number),
                  state.RECORD);
  start_subentry(book);
  if (READ_RECORD(pass.input, state.RECORD) == ReadOutcome::end_of_file) {
    return BlockEnd::end_of_input;
  }
  write_record(pass);
  return BlockEnd::end_of_cycle;
}

/// ENDBIB closes the bibliographic section: the first subentry gets its
/// stamp here when it had no HISTORY, and copying begins with ENDBIB itself.
void run_endbib_step(PassContext& pass) {
  PassState& state = pass.state;
  if (in_first_subentry(state) && state.HISTORY_SEEN == 0) {
    write_added(state.book, pass.output, NewRecord::new_history, pass.fields);
  }
  note_endbib(state.book);
  state.AFTER_ENDBIB = 1;
}

BlockEnd run_title_block(PassContext& pass) {
  return run_block(pass, true, [&](Record& record, int text_end) {
    convert_case(pass, 12, record.RECORD_LEN(), text_end);
  });
}

namespace {

/// Keeps the character in column `kept` of a name and lowers the columns
/// after it up to `last`. A capital kept there uses up a capital that the
/// case state would keep, as the lowering itself would have. A "-" or an
/// apostrophe after a letter starts a new part that keeps its first letter
/// too ("Gadioli-Erba", "O'Connor").
void lower_behind_first(PassContext& pass, int kept, int last, int text_end) {
  const Record& record = pass.state.RECORD;
  while (kept <= last) {
    int part_end = last;
    for (int c = kept + 1; c < last; ++c) {
      const char ch = record.column(c);
      if ((ch == '-' || ch == '\'') && is_letter(record.column(c - 1))) {
        part_end = c;
        break;
      }
    }
    if (is_capital(record.column(kept)) && !pass.keep_case) {
      pass.state.CASE_STATE = 0;
    }
    convert_case(pass, kept + 1, part_end, text_end);
    kept = part_end + 1;
  }
}

}  // namespace

BlockEnd run_author_block(PassContext& pass) {
  PassState& state = pass.state;
  state.AUTHOR_MODE = true;
  // A full stop at the end of a title or reference keeps no capital in the
  // names; within the list the state carries from record to record.
  state.CASE_STATE = 0;
  const BlockEnd end = run_block(pass, true, [&](Record& record, int text_end) {
    const int length = record.RECORD_LEN();
    // The list is taken to start in column 13, after the "(", unless a
    // continuation record starts a name in column 12.
    int start =
        is_continuation(record) && is_capital(record.column(12)) ? 12 : 13;
    int close = first_column_of(record, ')', start, length);
    if (close == 0) close = length;
    while (start <= close) {
      int name_end = first_column_of(record, ',', start, close);
      if (name_end == 0) name_end = close;
      // Every word followed by a blank keeps its first letter.
      for (int blank = first_column_of(record, ' ', start, name_end);
           blank != 0; blank = first_column_of(record, ' ', start, name_end)) {
        lower_behind_first(pass, start, blank - 1, text_end);
        start = blank + 1;
      }
      if (first_column_of(record, '.', start, name_end) == 0) {
        lower_behind_first(pass, start, name_end, text_end);
      } else {
        // Initials (each keeps one capital) and the first letter after them.
        const int surname = NUMB_SYMB(record, start, name_end, '.');
        for (int c = start; c < surname; ++c) {
          if (!is_letter(record.column(c))) continue;
          int initial_end = c;
          while (initial_end + 1 < surname &&
                 is_letter(record.column(initial_end + 1))) {
            ++initial_end;
          }
          lower_behind_first(pass, c, initial_end, text_end);
          c = initial_end;
        }
        lower_behind_first(pass, surname, name_end, text_end);
      }
      start = name_end + 1;
    }
    // The text after the list is lowered from the second column after the
    // ")": the column right after it, normally a blank, keeps what it holds.
    if (close < length) convert_case(pass, close + 2, length, text_end);
  });
  // At the end of the input the run is over and nothing is lowered again, so
  // AUTHOR_MODE is cleared only when the block ends at another record.
  if (end == BlockEnd::end_of_cycle) state.AUTHOR_MODE = false;
  return end;
}

BlockEnd run_reference_block(PassContext& pass) {
  // The year is the last field of a reference code and the first of an
  // EXP-YEAR code, in the keyword record and its continuation records alike
  // (the last field of "(57)" on a continuation record would be "7)").
  const bool exp_year = pass.state.RECORD.columns_equal(1, "EXP-YEAR");
  return run_block(pass, true, [&](Record& record, int text_end) {
    const int close = convert_after_code(pass, record, text_end);
    if (close == 0) return;
    const int year_column = exp_year ? 13 : NUMB_SYMB(record, 13, close, ',');
    widen(pass, record, year_column, close, text_end, "two-digit year");
  });
}

BlockEnd run_history_block(PassContext& pass) {
  PassState& state = pass.state;
  state.HISTORY_SEEN = 1;
  const BlockEnd end =
      run_block(pass, false, [&](Record& record, int text_end) {
        const int length = record.RECORD_LEN();
        if (record.column(12) != '(') {
          convert_case(pass, 11, length, text_end);
          return;
        }
        // The first ")" ends the date code; nesting is not counted. Without one
        // the code runs on past the record and nothing in it is free text.
        const int close = first_column_of(record, ')', 1, length);
        const HistoryInitials initials(record, close);
        if (close > 0 && close < length)
          convert_case(pass, close, length, text_end);
        initials.keep(record);
        widen(pass, record, 13, close, text_end, "six-digit date");
      });
  // Every HISTORY block of the first subentry gets its own stamp right after
  // it, so two blocks there get two; a block that the end of the input cuts
  // off gets none.
  if (end == BlockEnd::end_of_cycle && in_first_subentry(state)) {
    write_added(state.book, pass.output, NewRecord::stamp_continuation,
                pass.fields);
  }
  return end;
}

BlockEnd run_decay_data_block(PassContext& pass) {
  // The code may run over several records: where its ")" is sought, and
  // whether an earlier record left it open, carry from record to record.
  int scan_column = 12;
  bool open = false;
  return run_block(pass, false, [&](Record& record, int text_end) {
    const int length = record.RECORD_LEN();
    if (record.column(12) == '(') {
      if (record.column(13) == '(') {
        // A flag in inner parentheses in front of the code moves the scan on.
        // Past column 81 every scan finds nothing, so the column stops there.
        const int flag_close = first_column_of(record, ')', 1, length);
        scan_column = std::min(scan_column + flag_close + 1, kColumns + 1);
      }
      int close = first_column_of(record, ')', scan_column, length);
      if (close == 0) {
        open = true;
        close = scan_column - 1;
      }
      if (!open && close < length) convert_case(pass, close, length, text_end);
    } else if (open) {
      // This record finishes the open code: its free text starts at the ")".
      const int close = first_column_of(record, ')', 1, length);
      if (close > 0) open = false;
      if (!open && close < length) convert_case(pass, close, length, text_end);
    } else {
      convert_case(pass, 11, length, text_end);
    }
  });
}

BlockEnd run_generic_block(PassContext& pass) {
  return run_block(pass, false, [&](Record& record, int text_end) {
    convert_after_code(pass, record, text_end);
  });
}

}  // namespace exfor
