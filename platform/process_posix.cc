// The process on POSIX systems: standard descriptors and signals.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.h"
#include "platform/process_internal.h"

namespace exfor {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};

void unlink_name(const char* name) { ::unlink(name); }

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
  remove_known_temporaries(unlink_name);
  end_by(signal);
}

}  // namespace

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
  remove_known_temporaries(unlink_name);
  end_by(SIGPIPE);
}

}  // namespace exfor
