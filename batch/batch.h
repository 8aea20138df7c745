// The batch: many files converted from the command line, in parallel.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "record_io/files.h"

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
  bool quiet = false;        // no progress line, notices or summary
};

/// The conversion of one file: from `input` into `output` (closing it),
/// with no echo; throws a Failure. Called from several threads at once.
using ConvertFile = std::function<void(InputFile& input, OutputFile& output,
                                       std::string_view ACC_NUM, Date date)>;

/// True when `first_line` is an ENTRY record with eight digits in columns
/// 26 to 33: a file already in the new conventions.
bool in_new_conventions(std::string_view first_line);

/// Converts every file that `options` names with `convert`. Returns the
/// exit status: 0 when every file was converted or skipped, 1 when any
/// failed.
int run_batch(const Platform& platform, const BatchOptions& options,
              const ConvertFile& convert);

}  // namespace exfor
