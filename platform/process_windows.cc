// The process on Windows: the standard handles and Ctrl-C.
#include <windows.h>

#include <csignal>
#include <cstdlib>

#include "platform/process.h"
#include "platform/process_internal.h"

namespace exfor {
namespace {

// A temporary file is opened with FILE_SHARE_DELETE, so it can be removed
// while open; it goes when the ending process closes it.
void delete_name(const char* name) { DeleteFileA(name); }

/// Lets a thread that is making a temporary file finish it, so that the
/// sweep below sees its name with the file behind it.
void wait_for_creations() {
  for (int i = 0; i < 2000 && creations_pending(); ++i) Sleep(1);
}

void on_interruption(int signal) {
  if (!begin_ending()) {
    for (;;) Sleep(INFINITE);
  }
  wait_for_creations();
  remove_known_temporaries(delete_name);
  std::_Exit(128 + signal);
}

}  // namespace

// The console's handler runs on a thread of its own, never on one that is
// making a file: nothing needs holding back.
void hold_interruptions() {}
void release_interruptions() {}
void remove_file_named(const char* name) { DeleteFileA(name); }

// The system gives a process whose standard handles are missing invalid
// handles, which fail every call and are never reused for a file.
void open_closed_standard_streams() {}

void remove_temporaries_on_interruption() {
  std::signal(SIGINT, on_interruption);
  std::signal(SIGTERM, on_interruption);
  std::signal(SIGBREAK, on_interruption);
}

void end_for_closed_output() {
  if (!begin_ending()) {
    for (;;) Sleep(INFINITE);
  }
  wait_for_creations();
  remove_known_temporaries(delete_name);
  std::_Exit(1);
}

}  // namespace exfor
