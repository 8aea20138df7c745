// File naming: the input name, ACC_NUM and the output name built from a typed
// name, the current directory and the platform's way of writing paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "record_io/platform.h"

namespace exfor {

/// What a typed name gives before the input file is looked for.
struct InputNaming {
  /// The input name, of any length; NAME_LEN is its size.
  std::string input_name;
  /// Number of characters before the first "." of the input name.
  std::size_t stem_length = 0;
  /// The five characters before the first ".", the first one upper-cased
  /// when it is a lower-case letter; empty when fewer than five stand there.
  std::string ACC_NUM;
  /// The stem followed by ".exf".
  std::string output_name;
};

/// Builds the input name from `typed` (relative names are put behind
/// `directory` and the separator; no directory counts as an empty one),
/// appends ".txt" when the whole name holds no ".", then takes ACC_NUM and
/// the output name from the part before the first ".".
InputNaming name_files(std::string_view typed,
                       const std::optional<std::string>& directory,
                       PathStyle style);

/// The output name that belongs to `input_name`: everything from its first
/// "." on replaced by ".exf" (".exf" appended when there is no ".").
std::string output_name_for(std::string_view input_name);

/// The three characters after the first "." of `name` (the first three of
/// the name when it holds no "."), blanks where the name ends sooner.
std::string extension_of(std::string_view name);

/// A name typed again after the first one could not be opened: used as
/// typed when it holds a ".", else "." and `extension` are appended.
std::string retyped_name(std::string_view typed, std::string_view extension);

/// `name` without its trailing blanks: the form in which names are used.
std::string_view without_trailing_blanks(std::string_view name);

}  // namespace exfor
