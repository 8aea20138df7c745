// Running the built executable from a test (POSIX only): a scratch
// directory, the date around the run and the run itself.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/date.h"

namespace exfor::testkit {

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
  bool stopped_early = false;  // see RunOptions::signal
};

/// Conditions of a run that a test cannot set up with files alone.
struct RunOptions {
  /// The command line after the executable's name.
  std::vector<std::string> arguments;
  /// When not 0, the largest file the run may write (RLIMIT_FSIZE); a write
  /// beyond it fails with "File too large".
  std::size_t file_size_limit = 0;
  /// The run's current directory is removed once it has entered it.
  bool remove_directory = false;
  /// When not empty, standard output is a pipe that is never read, so the
  /// run blocks once it is full, and the run is killed (SIGKILL) as soon as
  /// `directory` holds a name that begins with this text.
  std::string kill_when_name_starts;
  /// The run has only the rights of an ordinary user: started by root, it
  /// runs as the user and group 65534 ("nobody"), for whom permission bits
  /// count.
  bool unprivileged = false;
  /// The user (and group) of an unprivileged run.
  unsigned user = 65534;
  /// When not 0, the most processes and threads the user of an unprivileged
  /// run may have (RLIMIT_NPROC): threads past it cannot be started.
  unsigned process_limit = 0;
  /// Standard descriptors (0, 1, 2) closed when the run starts.
  std::vector<int> closed_descriptors = {};
  /// When not empty, standard output goes to this file (/dev/full, say)
  /// and `out` stays empty.
  std::string output_path = {};
  /// Standard output is a pipe whose reader has gone before the run writes.
  bool output_to_closed_pipe = false;
  /// When not 0, the run is stopped as soon as `directory` holds a name
  /// that begins with `signal_when_name_starts`, then sent this signal and
  /// continued; `stopped_early` tells whether that happened.
  int signal = 0;
  std::string signal_when_name_starts = {};
};

/// Runs `executable` in `directory` with `input` as its standard input.
/// The streams pass through files outside `directory`, so that the run
/// leaves there only what the executable itself writes.
RunResult run_executable(const std::filesystem::path& executable,
                         const std::filesystem::path& directory,
                         const std::string& input,
                         const RunOptions& options = {});

/// Runs `executable` in `directory` with `arguments`, standard input and
/// output on /dev/null and standard error on a pseudo-terminal, whose bytes
/// come back in `err`. With `output_too`, standard output is that terminal
/// as well (as in an interactive shell).
RunResult run_on_terminal(const std::filesystem::path& executable,
                          const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments,
                          bool output_too = false);

}  // namespace exfor::testkit
