// Running the built executable from a test (POSIX only): a scratch
// directory, the date around the run and the run itself.
#pragma once
#ifndef _WIN32

#include <filesystem>
#include <string>
#include <vector>

#include "record_io/platform.h"

namespace exfor::testing {

/// The local date as the executable reads it, for runs that may cross
/// midnight.
Date today();

/// A fresh directory whose path holds no ".", so that the first "." of a
/// name built in it is the one of the typed name. Removed with everything in
/// it at the end; path() is empty when it could not be made.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  bool exited = false;  // false: ended by a signal, or never started
  int status = -1;      // the exit status when it exited
  int signal = 0;       // the signal that ended it
  std::string out;
  std::string err;
};

/// Runs `executable` in `directory` with `input` as its standard input and
/// `arguments` after its name. The streams pass through files outside
/// `directory`, so that the run leaves there only what the executable itself
/// writes.
RunResult run_executable(const std::filesystem::path& executable,
                         const std::filesystem::path& directory,
                         const std::string& input,
                         const std::vector<std::string>& arguments = {});

/// The same with standard error on a pseudo-terminal whose bytes come back
/// in `err`.
RunResult run_on_terminal(const std::filesystem::path& executable,
                          const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments);

}  // namespace exfor::testing

#endif  // _WIN32
