// How file names are written on a system: separators, drives, complete
// names and which names a file system takes for one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace exfor {

enum class PathStyle {
  windows,  // separators "\" and "/", a drive such as "C:", any case
  posix,    // separator "/", a complete name begins with "/"
};

/// The separator that names are joined with: "\" on Windows, else "/".
char separator(PathStyle style);

/// True for a character that separates folders: "/", and "\" on Windows.
bool is_separator(char c, PathStyle style);

/// True when `name` is used as written, whatever the current directory: on
/// Windows one that holds a ":" (a drive), else one that begins with "/".
bool is_complete(std::string_view name, PathStyle style);

/// Where the file-name part of `name` begins: after the last separator, or
/// on Windows after a drive such as "C:" at the start.
std::size_t file_name_start(std::string_view name, PathStyle style);

/// `name` in `folder`; a name in "" or "." is shown without a folder.
std::string join(const std::string& folder, const std::string& name,
                 PathStyle style);

/// `name` in the form in which the file system compares names: on Windows
/// without regard to case, and "/" taken as "\".
std::string comparable(std::string name, PathStyle style);

}  // namespace exfor
