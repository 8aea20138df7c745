// What the process itself needs, beyond files and the console: standard
// streams that exist, and no temporary file left behind when it is
// interrupted.
#pragma once

#include <string>

namespace exfor {

/// Opens the null device on each of the standard descriptors 0 to 2 that is
/// closed, so that no file the tool opens later gets one of them and then
/// receives lines meant for the console. Called first thing in main.
void open_closed_standard_streams();

/// From now on SIGINT, SIGTERM and SIGHUP (Ctrl-C and Ctrl-Break on Windows)
/// remove the temporary files that are open, then end the process with the
/// signal (status 128 + its number).
void remove_temporaries_on_interruption();

/// Removes the temporary files that are open and ends the process as a tool
/// that writes into a pipe whose reader has gone ends: by SIGPIPE, with no
/// text (status 141; on Windows, exit status 1).
[[noreturn]] void end_for_closed_output();

/// Keeps the name of a temporary file known to the interruption handlers
/// while it lives: made before the file is created and ended after it was
/// renamed or removed, so that no moment leaves the file unknown. When the
/// process is already ending, the constructor does not return.
class TemporaryName {
 public:
  explicit TemporaryName(const std::string& name);
  ~TemporaryName();
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

 private:
  const char* name_;  // the caller's string, which outlives this object
  int slot_;          // -1: no free slot, the name is not known
};

/// Brackets the making of a temporary file whose name is already known
/// (a TemporaryName lives): an interruption that comes meanwhile waits until
/// the file is made or given up, so that it cannot remove the name before
/// the file exists and end the process while the file then appears. On POSIX
/// the interruptions are held back on this thread for that long, so that
/// their handler never waits for the thread it runs on.
class CreationWindow {
 public:
  CreationWindow();
  ~CreationWindow();
  CreationWindow(const CreationWindow&) = delete;
  CreationWindow& operator=(const CreationWindow&) = delete;

  /// Called once the file `name` exists: when the process began ending
  /// meanwhile, its handler may already have taken the name, so the file is
  /// removed here, and the call does not return.
  void made(const char* name);
};

}  // namespace exfor
