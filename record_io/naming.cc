// File naming rules; pure functions of their arguments.
#include "record_io/naming.h"

#include <algorithm>

namespace exfor {
namespace {

constexpr std::size_t kAccNumLength = 5;

}  // namespace

std::size_t first_dot(std::string_view name, PathStyle style) {
  return name.find('.', file_name_start(name, style));
}

InputNaming name_files(std::string_view typed,
                       const std::optional<std::string>& directory,
                       PathStyle style) {
  InputNaming naming;
  if (is_complete(typed, style) || !directory) {
    // Without a current directory a relative name stays relative to the
    // process: never put at the root.
    naming.input_name = typed;
  } else {
    // A relative name gets the directory and the separator in front, even
    // when it begins with a separator.
    naming.input_name = *directory;
    naming.input_name += separator(style);
    naming.input_name += typed;
  }

  if (first_dot(naming.input_name, style) == std::string::npos) {
    naming.input_name += ".txt";
  }
  return naming;
}

std::string acc_num_of(std::string_view name, PathStyle style) {
  const std::size_t start = file_name_start(name, style);
  const std::size_t stem = std::min(name.find('.', start), name.size()) - start;
  if (stem < kAccNumLength) return {};
  std::string acc(name.substr(start + stem - kAccNumLength, kAccNumLength));
  char& first = acc.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  return acc;
}

std::string output_name_for(std::string_view input_name, PathStyle style) {
  std::string output(input_name.substr(0, first_dot(input_name, style)));
  output += ".exf";
  return output;
}

std::string extension_of(std::string_view name, PathStyle style) {
  const std::size_t start = file_name_start(name, style);
  const std::size_t dot = name.find('.', start);
  const std::size_t first = dot == std::string_view::npos ? start : dot + 1;
  std::string extension(name.substr(std::min(first, name.size()), 3));
  extension.resize(3, ' ');
  return extension;
}

std::string retyped_name(std::string_view typed, std::string_view extension,
                         PathStyle style) {
  std::string name(typed);
  if (first_dot(name, style) == std::string::npos) {
    name += '.';
    name += extension;
  }
  return name;
}

std::string_view without_trailing_blanks(std::string_view name) {
  std::size_t last = name.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view()
                                        : name.substr(0, last + 1);
}

}  // namespace exfor
