// The batch: many files converted from the command line, in parallel.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "case_conversion/word_forms.h"
#include "platform/platform.h"

namespace exfor {

struct BatchOptions {
  std::vector<std::string> paths;  // files and folders, at least one
  /// What a file in a walked folder must have from the first "." of its
  /// name on.
  std::vector<std::string> extensions{".txt", ".x4"};
  std::string output_dir;    // empty: each output beside its input
  std::optional<Date> date;  // empty: today's local date
  unsigned jobs = 0;         // 0: one per processor
  bool force = false;        // convert files in the new conventions too
  bool verbose = false;      // "INPUT -> OUTPUT" for each converted file
  bool quiet = false;        // only failures, warnings and a skip count
  /// Words of the free text written in their forms; none: as the rules
  /// leave them.
  std::shared_ptr<const WordForms> word_forms;
};

/// Converts every file that `options` names. Returns the exit status: 0 when
/// every file was converted or skipped, 1 when any failed.
int run_batch(const Platform& platform, const BatchOptions& options);

}  // namespace exfor
