// File naming rules; pure functions of their arguments.
#include "driver/naming.h"

#include <algorithm>

namespace exfor {
namespace {

constexpr std::size_t kAccNumLength = 5;

// On Windows a colon anywhere makes the name complete, so "C:x" is, while "\data\x" still gets the
// directory put in front.
bool is_complete(std::string_view typed, PathStyle style) {
  switch (style) {
    case PathStyle::windows:
      return typed.find(':') != std::string_view::npos;
    case PathStyle::posix:
      return !typed.empty() && typed.front() == '/';
  }
  return false;
}

char separator(PathStyle style) {
  return style == PathStyle::windows ? '\\' : '/';
}

}  // namespace

InputNaming name_files(std::string_view typed,
                       const std::optional<std::string>& directory,
                       PathStyle style) {
  InputNaming naming;
  if (is_complete(typed, style)) {
    naming.input_name = typed;
  } else {
    // A relative name always gets the directory and the separator in front,
    // even when it begins with a separator or the directory is unknown.
    if (directory) naming.input_name = *directory;
    naming.input_name += separator(style);
    naming.input_name += typed;
  }

  // The first "." of the whole name counts, directory part included.
  std::size_t dot = naming.input_name.find('.');
  if (dot == std::string::npos) {
    // Taken before ".txt" is appended, so the stem never includes the extension.
    naming.stem_length = naming.input_name.size();
    naming.input_name += ".txt";
  } else {
    naming.stem_length = dot;
  }

  // The lengths are unsigned: without this test a shorter stem would wrap the subtraction, and
  // substr would throw. For "/d/e1234.txt" the stem length is 8, so five characters from index 3
  // give "e1234", then "E1234".
  if (naming.stem_length >= kAccNumLength) {
    naming.ACC_NUM = naming.input_name.substr(
        naming.stem_length - kAccNumLength, kAccNumLength);
    char& first = naming.ACC_NUM.front();
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  }
  naming.output_name = output_name_for(naming.input_name);
  return naming;
}

std::string output_name_for(std::string_view input_name) {
  // Without a "." find returns npos, and substr then takes the whole name.
  std::string output(input_name.substr(0, input_name.find('.')));
  output += ".exf";
  return output;
}

std::string extension_of(std::string_view name) {
  std::size_t dot = name.find('.');
  std::size_t first = dot == std::string_view::npos ? 0 : dot + 1;
  // For "run.c" the text starts at index 4 and yields "c", which the resize pads to "c" and two
  // blanks.
  std::string extension(name.substr(std::min(first, name.size()), 3));
  extension.resize(3, ' ');
  return extension;
}

// A blank-padded extension leaves trailing blanks on the result; they must be stripped before the
// name is used.
std::string retyped_name(std::string_view typed, std::string_view extension) {
  std::string name(typed);
  if (name.find('.') == std::string::npos) {
    name += '.';
    name += extension;
  }
  return name;
}

std::string_view without_trailing_blanks(std::string_view name) {
  std::size_t last = name.find_last_not_of(' ');
  // An empty or all-blank name gives an empty view; otherwise the result points into the caller's
  // characters and must not outlive them.
  return last == std::string_view::npos ? std::string_view()
                                        : name.substr(0, last + 1);
}

}  // namespace exfor
