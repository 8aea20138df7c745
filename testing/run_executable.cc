// Running the built executable from a test (POSIX only).

#include "testing/run_executable.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/real_platform.h"
#include "testing/files.h"

namespace exfor::testkit {

namespace fs = std::filesystem;

Date today() { return RealClock().local_date(); }

TempDirectory::TempDirectory() {
  fs::path base = fs::temp_directory_path();
  if (base.string().find('.') != std::string::npos) base = "/tmp";
  std::string pattern = (base / "change_case_XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = fs::canonical(pattern);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  if (!path_.empty()) fs::remove_all(path_, ignored);
}

namespace {

bool holds_name_starting(const fs::path& directory, const std::string& head) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (entry.path().filename().string().rfind(head, 0) == 0) return true;
  }
  return false;
}

/// The argument vector of an exec call: the executable, then `arguments`.
std::vector<char*> argument_vector(const std::string& exe,
                                   const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

void take_status(int status, RunResult& result) {
  result.exited = WIFEXITED(status);
  result.status = result.exited ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

RunResult run_executable(const fs::path& executable, const fs::path& directory,
                         const std::string& input, const RunOptions& options) {
  RunResult result;
  TempDirectory streams;
  if (streams.path().empty()) return result;
  const std::string exe = executable.string(), dir = directory.string(),
                    in = (streams.path() / "stdin").string(),
                    out = (streams.path() / "stdout").string(),
                    err = (streams.path() / "stderr").string();
  write_file(in, input);
  const bool killed = !options.kill_when_name_starts.empty();
  int unread[2] = {-1, -1};
  if ((killed || options.output_to_closed_pipe) && ::pipe(unread) != 0) {
    return result;
  }
  // No reader is left on the pipe: the run's first write fails with EPIPE.
  if (options.output_to_closed_pipe) ::close(unread[0]);
  const std::string out_path =
      options.output_path.empty() ? out : options.output_path;
  std::vector<char*> argv = argument_vector(exe, options.arguments);
  // Between fork and exec the child only makes system calls.
  const pid_t child = ::fork();
  if (child == 0) {
    int in_fd = ::open(in.c_str(), O_RDONLY);
    int out_fd =
        killed || options.output_to_closed_pipe
            ? unread[1]
            : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::chdir(dir.c_str()) != 0 ||
        ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0) {
      ::_exit(127);
    }
    if (options.remove_directory && ::rmdir(dir.c_str()) != 0) ::_exit(127);
    for (int fd : options.closed_descriptors) ::close(fd);
    if (options.file_size_limit > 0) {
      // A write past the limit then fails instead of ending the process.
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{options.file_size_limit, options.file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    if (options.unprivileged && ::geteuid() == 0) {
      // The executable is opened while still root: the build folder may lie
      // below one that the ordinary user cannot enter (a private temporary
      // folder, say).
      const int exe_fd = ::open(exe.c_str(), O_RDONLY | O_CLOEXEC);
      const rlimit processes{options.process_limit, options.process_limit};
      if (exe_fd < 0 || ::setgroups(0, nullptr) != 0 ||
          ::setgid(options.user) != 0 || ::setuid(options.user) != 0 ||
          (options.process_limit > 0 &&
           ::setrlimit(RLIMIT_NPROC, &processes) != 0)) {
        ::_exit(127);
      }
      ::fexecve(exe_fd, argv.data(), environ);
      ::_exit(127);
    }
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  if (options.output_to_closed_pipe) ::close(unread[1]);
  if (options.signal != 0 && child > 0) {
    // Polled often: a large file takes a fraction of a second. The run is
    // stopped at once, so that it cannot finish before the signal.
    for (int i = 0; i < 20000; ++i) {
      if (holds_name_starting(directory, options.signal_when_name_starts)) {
        ::kill(child, SIGSTOP);
        result.stopped_early = true;
        break;
      }
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) {
        take_status(status, result);
        result.err = read_file(err);
        return result;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ::kill(child, options.signal);
    ::kill(child, SIGCONT);
  }
  if (killed) {
    ::close(unread[1]);
    // Bounded: a run that never makes the name is killed after 20 s.
    for (int i = 0; i < 2000; ++i) {
      if (holds_name_starting(directory, options.kill_when_name_starts)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (child > 0) ::kill(child, SIGKILL);
  }
  int status = 0;
  const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
  if (killed) ::close(unread[0]);
  if (!waited) return result;
  take_status(status, result);
  if (!killed && options.output_path.empty() &&
      !options.output_to_closed_pipe) {
    result.out = read_file(out);
  }
  result.err = read_file(err);
  return result;
}

RunResult run_on_terminal(const fs::path& executable, const fs::path& directory,
                          const std::vector<std::string>& arguments,
                          bool output_too) {
  RunResult result;
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    return result;
  }
  const std::string terminal = ::ptsname(master);
  const std::string exe = executable.string(), dir = directory.string();
  std::vector<char*> argv = argument_vector(exe, arguments);
  const pid_t child = ::fork();
  if (child == 0) {
    int in_fd = ::open("/dev/null", O_RDWR);
    int err_fd = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (in_fd < 0 || err_fd < 0 || ::chdir(dir.c_str()) != 0 ||
        ::dup2(in_fd, 0) < 0 || ::dup2(output_too ? err_fd : in_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0) {
      ::_exit(127);
    }
    ::close(master);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  // Read while the child runs, so that it never waits on a full terminal;
  // the read fails once the child has closed the terminal.
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.err.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  ::close(master);
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child) {
    take_status(status, result);
  }
  return result;
}

}  // namespace exfor::testkit
