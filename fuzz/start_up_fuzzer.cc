// Fuzz target: arbitrary bytes as the console input of the whole tool, on a
// platform in memory with a few files, directories and links. Whatever is
// typed, the tool ends with status 0 or with one error report and status 1
// (besides the reasons for names that could not be opened), keeps its
// console lines within 80 characters, and never changes or removes anything
// but the old output of the input file it converts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "driver/change_case.h"
#include "testing/fake_platform.h"

namespace {

using exfor::testkit::FakePlatform;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

// True when `errors` holds only the lines that tell why a typed name could
// not be opened, each before the name is asked for again.
bool only_open_reasons(std::string_view errors) {
  constexpr std::string_view kReason = "change_case: cannot open ";
  while (!errors.empty()) {
    const std::size_t end = errors.find('\n');
    if (end == std::string_view::npos ||
        errors.substr(0, kReason.size()) != kReason) {
      return false;
    }
    errors.remove_prefix(end + 1);
  }
  return true;
}

const std::map<std::string, std::string>& initial_files() {
  static const std::map<std::string, std::string> files = {
      {"/work/12345.txt",
       "ENTRY            12345     970315\r\nSUBENT        12345001\r\n"
       "BIB\r\nTITLE      A TITLE\r\nENDBIB\r\nENDSUBENT\r\nENDENTRY\r\n"},
      {"/work/12345.exf", "an old output\r\n"},
      {"/work/abcde.exf", "an input that would be its own output\r\n"},
      {"/work/same1.txt", "ENTRY\r\n"},
      {"/work/same1.exf", "the same file as same1.txt\r\n"},
      {"/work/d1234.txt", "TITLE      NEXT TO A DIRECTORY\r\n"},
      {"/work/x.y", "a file whose stem is too short\r\n"},
      {"/work/long1.txt", std::string(81, 'L') + "\r\n"},
      {"/12345.txt", "HISTORY    (770915C)\r\n"},
  };
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  FakePlatform platform({2026, 7, 3}, std::string("/work"),
                        exfor::PathStyle::posix,
                        std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& [name, contents] : initial_files())
    platform.add_file(name, contents);
  platform.add_folder("/work/d1234.exf");  // a directory where an output goes
  platform.add_folder("/work/dir00.txt");  // a directory where an input goes
  platform.add_symbolic_link("/work/link1.exf");
  platform.add_same_file("/work/same1.txt", "/work/same1.exf");

  const int status = exfor::CONV_MAIN(platform);

  const std::string& errors = platform.error_text();
  if (status == 0) {
    if (!only_open_reasons(errors)) {
      finding("status 0 with an error report: " + errors);
    }
    // The output is written under a temporary name and renamed when whole.
    const auto& temporaries = platform.temporaries();
    if (temporaries.size() != 1 || !ends_with(temporaries[0], ".part") ||
        !platform.exists(temporaries[0].substr(0, temporaries[0].size() - 5))) {
      finding("status 0 without one output file");
    }
  } else if (status == 1) {
    if (errors.compare(0, 13, "change_case: ") != 0 ||
        !ends_with(errors, "\n")) {
      finding("status 1 without one error report: " + errors);
    }
  } else {
    finding("exit status " + std::to_string(status));
  }
  for (const std::string& temporary : platform.temporaries()) {
    if (!ends_with(temporary, ".exf.part")) finding("created " + temporary);
    if (platform.exists(temporary)) finding("left " + temporary);
  }
  for (const auto& [name, contents] : initial_files()) {
    if (ends_with(name, ".exf")) continue;
    auto now = platform.files().find(name);
    if (now == platform.files().end() || now->second != contents) {
      finding("changed or removed the input " + name);
    }
  }

  const std::string& console = platform.console_text();
  for (std::size_t pos = 0; pos < console.size();) {
    std::size_t end = console.find("\r\n", pos);
    if (end == std::string::npos) finding("a console line without CR LF");
    if (end - pos > 80)
      finding("a console line of " + std::to_string(end - pos));
    pos = end + 2;
  }
  return 0;
}
