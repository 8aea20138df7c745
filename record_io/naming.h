// File naming: the input name, ACC_NUM and the output name built from a typed
// name, the current directory and the platform's way of writing paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/path_style.h"

namespace exfor {

/// What a typed name gives before the input file is looked for.
struct InputNaming {
  /// The input name, of any length; NAME_LEN is its size.
  std::string input_name;
};

/// The position of the first "." of the file-name part of `name` (see
/// file_name_start: dots in the folder part never count in the naming
/// rules); npos when it holds none.
std::size_t first_dot(std::string_view name, PathStyle style);

/// Builds the input name from `typed` (relative names are put behind
/// `directory` and the separator; with no directory they are used as typed),
/// appends ".txt" when the file-name part holds no ".".
InputNaming name_files(std::string_view typed,
                       const std::optional<std::string>& directory,
                       PathStyle style);

/// The five characters before the first "." of the file-name part of `name`,
/// the first one upper-cased when it is a lower-case letter; empty when
/// fewer than five stand there.
std::string acc_num_of(std::string_view name, PathStyle style);

/// The output name that belongs to `input_name`: the folder part, the
/// file-name part up to its first "." and ".exf".
std::string output_name_for(std::string_view input_name, PathStyle style);

/// The three characters after the first "." of the file-name part of `name`
/// (its first three when it holds no "."), blanks where the name ends sooner.
std::string extension_of(std::string_view name, PathStyle style);

/// A name typed again after the first one could not be opened: used as
/// typed when its file-name part holds a ".", else "." and `extension` are
/// appended.
std::string retyped_name(std::string_view typed, std::string_view extension,
                         PathStyle style);

/// `name` without its trailing blanks: the form in which names are used.
std::string_view without_trailing_blanks(std::string_view name);

}  // namespace exfor
