// The real platform on POSIX systems: clock, directory, files and console
// through the system calls, as raw bytes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/process.h"
#include "platform/real_platform.h"
#include "platform/system_errors.h"

namespace exfor {
namespace {

// strerror_r comes in two forms (GNU and XSI); both leave the text here.
[[maybe_unused]] std::string strerror_text(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string("system error");
}
[[maybe_unused]] std::string strerror_text(const char* text, const char*) {
  return text;
}

}  // namespace

// strerror may share one buffer between threads; strerror_r does not.
std::string system_error_text(unsigned long code) {
  char buffer[256] = {};
  return strerror_text(
      ::strerror_r(static_cast<int>(code), buffer, sizeof buffer), buffer);
}

namespace {

std::string reason_of(int error) {
  return system_error_text(static_cast<unsigned long>(error));
}

// A console (or pipe) left in non-blocking mode by another program is
// waited for instead of giving a read or write error.
bool wait_for(int fd, short events) {
  pollfd watched{fd, events, 0};
  for (;;) {
    if (::poll(&watched, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

class DescriptorSource : public ByteSource {
 public:
  DescriptorSource(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~DescriptorSource() override {
    if (owned_) ::close(fd_);
  }
  DescriptorSource(const DescriptorSource&) = delete;
  DescriptorSource& operator=(const DescriptorSource&) = delete;

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    count = 0;
    for (;;) {
      ssize_t n = ::read(fd_, buffer, capacity);
      if (n > 0) {
        count = static_cast<std::size_t>(n);
        return IoStatus::ok;
      }
      if (n == 0) return IoStatus::end_of_file;
      if (errno == EINTR) continue;
      if (would_block(errno) && wait_for(fd_, POLLIN)) continue;
      reason_ = reason_of(errno);
      return IoStatus::error;
    }
  }

  std::string error_reason() const override { return reason_; }

 private:
  int fd_;
  bool owned_;
  std::string reason_;
};

class DescriptorSink : public ByteSink {
 public:
  DescriptorSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~DescriptorSink() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool write(const char* data, std::size_t size) override {
    if (fd_ < 0) {
      reason_ = "the file is closed";
      return false;
    }
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (would_block(errno) && wait_for(fd_, POLLOUT)) continue;
        reader_gone_ = errno == EPIPE;
        reason_ = reason_of(errno);
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    if (fd_ < 0 || !owned_) {
      reason_ = fd_ < 0 ? "the file is closed" : "a stream cannot go back";
      return false;
    }
    while (size > 0) {
      ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0) {
        if (errno == EINTR) continue;
        reason_ = reason_of(errno);
        return false;
      }
      data += n;
      offset += static_cast<std::uint64_t>(n);
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Nothing is buffered here. A file is closed; the standard streams stay
  // open for later writes.
  bool close() override {
    if (fd_ < 0) {
      reason_ = "the file is closed";
      return false;
    }
    if (!owned_) return true;
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0 || errno == EINTR) return true;
    reason_ = reason_of(errno);
    return false;
  }

  std::string error_reason() const override { return reason_; }
  bool reader_gone() const override { return reader_gone_; }

 protected:
  int fd() const { return fd_; }

  std::string reason_;

 private:
  int fd_;
  bool owned_;
  bool reader_gone_ = false;
};

/// The name of a temporary file, known to the interruption handlers for as
/// long as it lives (it never moves, so the handlers may keep its address).
struct Temporary {
  explicit Temporary(std::string text) : name(std::move(text)) {}
  const std::string name;
  const TemporaryName known{name};
};

/// A temporary file that becomes `final_name` when it is closed, and goes
/// away when it is not.
class ReplacementSink : public DescriptorSink {
 public:
  ReplacementSink(int fd, std::unique_ptr<Temporary> temporary,
                  std::string final_name)
      : DescriptorSink(fd, true),
        temporary_(std::move(temporary)),
        final_name_(std::move(final_name)) {}
  ~ReplacementSink() override {
    if (!committed_) ::unlink(temporary_->name.c_str());
  }

  // Blocks set aside as each write comes spare the file system its
  // bookkeeping for each page that the write adds. The room never runs
  // ahead of the writes: room past them would be taken from every other file
  // on the disk while this one is open (all of the input's size for a
  // conversion that fails early, the whole free space for an input larger
  // than it: ext4 keeps what a failed call got). Every failure is ignored (a
  // full disk, a file system without the call): the writes tell whether the
  // bytes fit. posix_fallocate is not used: without the call it writes zeros.
  void reserve(std::uint64_t bytes) override {
#ifdef FALLOC_FL_KEEP_SIZE
    // Below this the calls cost more than they save.
    constexpr std::uint64_t kSmallest = std::uint64_t{64} << 10;
    if (bytes < kSmallest || written_ > 0) return;
    growing_ = true;
#else
    (void)bytes;
#endif
  }

  bool write(const char* data, std::size_t size) override {
    if (growing_ && size > room_ - written_) {
      const std::uint64_t end = written_ + size;
      growing_ = set_aside(room_, end - room_);
      room_ = end;  // even a failed call may have kept part of it
    }
    if (!DescriptorSink::write(data, size)) return false;
    written_ += size;
    return true;
  }

  bool close() override {
    if (committed_) {
      reason_ = "the file is closed";
      return false;
    }
    const char* temporary = temporary_->name.c_str();
    const bool given_back = written_ >= room_ || give_back_room();
    if (!DescriptorSink::close() || !given_back) {
      ::unlink(temporary);
      committed_ = true;  // nothing left to remove
      return false;
    }
    // rename replaces a file or link at the final name in one step; it
    // never follows a link there.
    committed_ = true;
    if (::rename(temporary, final_name_.c_str()) == 0) return true;
    reason_ = reason_of(errno);
    ::unlink(temporary);
    return false;
  }

 private:
  bool set_aside(std::uint64_t from, std::uint64_t bytes) {
#ifdef FALLOC_FL_KEEP_SIZE
    return ::fallocate(fd(), FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
                       static_cast<off_t>(bytes)) == 0;
#else
    (void)from, (void)bytes;
    return false;
#endif
  }

  // A file shorter than its room (a write that failed after its room was set
  // aside): truncating it to the size the writes reached frees the blocks
  // past its end.
  bool give_back_room() {
    struct stat info {};
    int result = ::fstat(fd(), &info);
    if (result == 0) {
      do {
        result = ::ftruncate(fd(), info.st_size);
      } while (result != 0 && errno == EINTR);
    }
    if (result == 0) return true;
    reason_ = reason_of(errno);
    return false;
  }

  std::unique_ptr<Temporary> temporary_;
  std::string final_name_;
  bool committed_ = false;
  std::uint64_t room_ = 0;  // the end of the room set aside
  bool growing_ = false;    // the room follows the writes past its end
  std::uint64_t written_ = 0;
};

/// `name` with its file-name part cut so that `extra` more characters still
/// give a name the folder takes; `name` itself when it cannot be cut.
std::string shortened_for(const std::string& name, std::size_t extra) {
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = start == 0 ? "." : name.substr(0, start);
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t most = limit > 0 ? static_cast<std::size_t>(limit) : 255;
  if (most <= extra || name.size() - start + extra <= most) return name;
  return name.substr(0, start + most - extra);
}

}  // namespace

RealConsoleStreams::RealConsoleStreams()
    : input_(std::make_unique<DescriptorSource>(STDIN_FILENO, false)),
      output_(std::make_unique<DescriptorSink>(STDOUT_FILENO, false)),
      error_(std::make_unique<DescriptorSink>(STDERR_FILENO, false)) {
  // A console pipe closed by the reader must give a write error and an error
  // report, not end the process silently.
  ::signal(SIGPIPE, SIG_IGN);
}

RealConsoleStreams::~RealConsoleStreams() = default;

bool RealConsoleStreams::error_output_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

void RealConsoleStreams::end_for_closed_output() {
  exfor::end_for_closed_output();
}

PathStyle RealFileStore::path_style() const { return PathStyle::posix; }

Date RealClock::local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  Date date;
  if (::localtime_r(&now, &local) != nullptr) {
    date.year = static_cast<std::int16_t>(local.tm_year + 1900);
    date.month = static_cast<std::int16_t>(local.tm_mon + 1);
    date.day = static_cast<std::int16_t>(local.tm_mday);
  }
  return date;
}

std::optional<std::string> RealFileStore::current_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      return std::string(buffer.data());
    }
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

PathInfo RealFileStore::inspect(const std::string& name) {
  PathInfo info;
  struct stat own {};
  // Nothing there is missing; any other failure (no search permission on
  // the way, a name too long) is told with the system's reason.
  const auto failed = [&info](int error) {
    if (error != ENOENT && error != ENOTDIR) {
      info.kind = PathKind::unknown;
      info.reason = reason_of(error);
    }
    return info;
  };
  if (::lstat(name.c_str(), &own) != 0) return failed(errno);
  info.link = S_ISLNK(own.st_mode);
  struct stat target = own;
  if (info.link && ::stat(name.c_str(), &target) != 0) return failed(errno);
  if (S_ISREG(target.st_mode)) {
    info.kind = PathKind::file;
    info.size = static_cast<std::uint64_t>(target.st_size);
  } else {
    info.kind = S_ISDIR(target.st_mode) ? PathKind::folder : PathKind::other;
  }
  info.identity =
      std::to_string(target.st_dev) + ':' + std::to_string(target.st_ino);
  return info;
}

std::unique_ptr<ByteSource> RealFileStore::open_existing(
    const std::string& name, std::string& reason) {
  // Non-blocking, so that a FIFO standing at the name cannot hang the open.
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    struct stat link {};
    // "No such file" would hide that a link stands there.
    reason = error == ENOENT && ::lstat(name.c_str(), &link) == 0 &&
                     S_ISLNK(link.st_mode)
                 ? "a link to nothing"
                 : reason_of(error);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = reason_of(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = S_ISDIR(info.st_mode) ? reason_of(EISDIR) : "not a regular file";
    ::close(fd);
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<DescriptorSource>(fd, true);
}

std::unique_ptr<ByteSink> RealFileStore::create_replacement(
    const std::string& name, const std::string& like, std::string& reason) {
  // Read and write bits only; the umask takes away what it forbids.
  mode_t mode = 0666;
  struct stat info {};
  if (::stat(like.c_str(), &info) == 0) mode = info.st_mode & 0666;

  // A random suffix per call from a generator of each thread's own: nothing
  // shared between threads, and seeded once, since seeding costs more than
  // a small file's whole conversion.
  thread_local std::mt19937 random(std::random_device{}());
  constexpr int kAttempts = 100;
  // A name near the folder's limit gets a temporary name cut short, so that
  // the suffix cannot make a creatable output fail.
  std::string stem = name;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char suffix[16];
    const int length = std::snprintf(suffix, sizeof suffix, ".part-%08x",
                                     static_cast<unsigned>(random()));
    // Known to the interruption handlers before the file exists.
    auto temporary = std::make_unique<Temporary>(stem + suffix);
    // O_EXCL also refuses a link standing at the temporary name.
    int fd;
    int error = 0;
    {
      CreationWindow window;
      do {
        fd = ::open(temporary->name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      } while (fd < 0 && errno == EINTR);
      error = errno;
      if (fd >= 0) window.made(temporary->name.c_str());
    }
    if (fd >= 0) {
      return std::make_unique<ReplacementSink>(fd, std::move(temporary), name);
    }
    if (error == ENAMETOOLONG && stem == name) {
      stem = shortened_for(name, static_cast<std::size_t>(length));
      if (stem != name) continue;
    }
    if (error != EEXIST) {
      reason = reason_of(error);
      return nullptr;
    }
  }
  reason = "no free temporary name";
  return nullptr;
}

}  // namespace exfor
