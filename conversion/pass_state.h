// What one run of the conversion pass works on: its state, its files and
// where it shows the records it reads ahead.
#pragma once

#include <cstdint>
#include <string>

#include "case_conversion/word_forms.h"
#include "conversion/exchange_layout.h"
#include "conversion/new_records.h"
#include "record_io/files.h"
#include "record_io/record.h"

namespace exfor {

/// Where the pass shows each record it reads after a TITLE, AUTHOR or
/// reference record: all 80 columns of the buffer.
class EchoSink {
 public:
  virtual ~EchoSink() = default;
  virtual void echo(const Record& record) = 0;
};

/// The whole state of the pass, with the widths and starting values the
/// conversion rules give them.
struct PassState {
  Record RECORD;
  std::int32_t HOLD_COUNT = 0;
  std::int32_t SUB_COUNT = 0;
  std::int32_t AFTER_ENDBIB = 0;
  std::int32_t HISTORY_SEEN = 0;
  std::int16_t ENDENTRY_SEEN = 0;
  std::int32_t CASE_STATE = 0;
  bool AUTHOR_MODE = false;
  OutputBook book;  // counts and identifications of what is written
};

/// What one run of the pass hands to its blocks: the pass state, the files,
/// the echo and the values of the fixed-field records.
struct PassContext {
  PassState& state;
  InputFile& input;
  OutputFile& output;
  EchoSink& echo;
  const FieldValues fields;  // ACC_NUM and the conversion date
  /// The forms the words of the free text get; none: as the rules leave them.
  const WordForms* word_forms = nullptr;
  /// The record in hand was already in mixed case when read: the blocks
  /// hand none of it to the case engine (see is_mixed_case_text).
  bool keep_case = false;
  // The words that widening a year pushed out of the record in hand, written
  // after it as an added continuation record; empty when none were.
  std::string moved_words{};
  /// The new SUBENT record of the run, laid out from `fields` once.
  NewSubentRecords new_subent{fields};
};

/// What a finished run saw, for the warnings and notices of its caller.
struct PassReport {
  std::string first_record;  // as read; empty when the input had none
};

}  // namespace exfor
