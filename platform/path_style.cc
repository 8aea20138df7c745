// The path-style rules, the only place that knows them.
#include "platform/path_style.h"

namespace exfor {
namespace {

// Answers questions about names from their text and the PathStyle alone, without asking the
// system. Windows adds the backslash, the drive colon and case folding to the posix rules.
bool has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') ||
          (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

char separator(PathStyle style) {
  return style == PathStyle::windows ? '\\' : '/';
}

bool is_separator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::windows && c == '\\');
}

bool is_complete(std::string_view name, PathStyle style) {
  switch (style) {
    case PathStyle::windows:
      // A colon at any position counts, so "C:a.txt" is complete even without a separator.
      return name.find(':') != std::string_view::npos;
    case PathStyle::posix:
      return !name.empty() && name.front() == '/';
  }
  return false;
}

std::size_t file_name_start(std::string_view name, PathStyle style) {
  const std::size_t last = style == PathStyle::windows
                               ? name.find_last_of("\\/")
                               : name.find_last_of('/');
  if (last != std::string_view::npos) return last + 1;
  // Reached only when no separator was found: "C:a.txt" gives 2, while "C:\a.txt" has already
  // given 3.
  if (style == PathStyle::windows && has_drive(name)) return 2;
  return 0;
}

std::string join(const std::string& folder, const std::string& name,
                 PathStyle style) {
  // Names found in the current folder are shown without "./" in front.
  if (folder.empty() || folder == ".") return name;
  // "C:" takes no separator, since "C:\a" names the drive's root and "C:a" its current folder.
  if (is_separator(folder.back(), style) ||
      (style == PathStyle::windows && folder.back() == ':')) {
    return folder + name;
  }
  return folder + separator(style) + name;
}

std::string comparable(std::string name, PathStyle style) {
  if (style == PathStyle::windows) {
    for (char& c : name) {
      // Folds A to Z only; other bytes keep their value.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c == '/') c = '\\';
    }
  }
  return name;
}

}  // namespace exfor
