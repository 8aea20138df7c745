// The process on POSIX systems: standard descriptors and signals.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"
#include "platform/process_internal.h"

namespace exfor {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

void unlink_name(const char* name) { ::unlink(name); }

sigset_t interruption_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kInterruptions) sigaddset(&set, signal);
  return set;
}

/// Lets a thread that is making a temporary file finish it, so that the
/// sweep below sees its name with the file behind it. A file is made in
/// microseconds; two seconds leave room for a slow disk.
void wait_for_creations() {
  for (int i = 0; i < 2000 && creations_pending(); ++i) {
    struct timespec millisecond {
      0, 1000000
    };
    ::nanosleep(&millisecond, nullptr);
  }
}

/// Ends the process by `signal` with its default action, so that a parent
/// (a shell loop, say) sees how it ended.
[[noreturn]] void end_by(int signal) {
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

void on_interruption(int signal) {
  if (!begin_ending()) {
    // Another thread is already ending the process.
    for (;;) ::pause();
  }
  wait_for_creations();
  remove_known_temporaries(unlink_name);
  end_by(signal);
}

}  // namespace

void hold_interruptions() {
  const sigset_t set = interruption_set();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void release_interruptions() {
  const sigset_t set = interruption_set();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void remove_file_named(const char* name) { ::unlink(name); }

void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the closed one.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

void remove_temporaries_on_interruption() {
  struct sigaction action {};
  action.sa_handler = on_interruption;
  sigemptyset(&action.sa_mask);
  for (int signal : kInterruptions) sigaddset(&action.sa_mask, signal);
  for (int signal : kInterruptions) {
    struct sigaction before {};
    // A signal ignored by whoever started the tool (nohup) stays ignored.
    if (::sigaction(signal, nullptr, &before) == 0 &&
        before.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
}

void end_for_closed_output() {
  if (!begin_ending()) {
    for (;;) ::pause();
  }
  wait_for_creations();
  remove_known_temporaries(unlink_name);
  end_by(SIGPIPE);
}

}  // namespace exfor
