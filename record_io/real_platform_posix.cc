// The real platform on POSIX systems: clock, directory, files and console
// through the system calls, as raw bytes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "record_io/real_platform.h"

namespace exfor {
namespace {

std::string reason_of(int error) { return std::strerror(error); }

// Reads from a descriptor and closes it at destruction only when it owns it, so standard input
// stays open.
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
    // Only an interrupted call is repeated. A short read is passed on as it is, so ok means at
    // least one byte. The capacity must not be 0, or the empty read would look like the end of the
    // file.
    for (;;) {
      ssize_t n = ::read(fd_, buffer, capacity);
      if (n > 0) {
        count = static_cast<std::size_t>(n);
        return IoStatus::ok;
      }
      if (n == 0) return IoStatus::end_of_file;
      if (errno != EINTR) return IoStatus::error;
    }
  }

 private:
  int fd_;
  bool owned_;
};

// Writes to a descriptor without a buffer. An fd_ of -1 marks a closed file: later writes fail,
// and the destructor does not close it again.
class DescriptorSink : public ByteSink {
 public:
  DescriptorSink(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~DescriptorSink() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  DescriptorSink(const DescriptorSink&) = delete;
  DescriptorSink& operator=(const DescriptorSink&) = delete;

  bool write(const char* data, std::size_t size) override {
    if (fd_ < 0) return false;
    // One call may take only part of the data: if 4 of 10 bytes go out, the next round sends the
    // remaining 6 from data + 4.
    while (size > 0) {
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    // Only owned files can be corrected; a standard stream may be a pipe or terminal, which has no
    // offsets. pwrite() leaves the file position alone, so a following write() still continues
    // where the last one ended.
    if (fd_ < 0 || !owned_) return false;
    while (size > 0) {
      ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0) {
        if (errno == EINTR) continue;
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
    if (fd_ < 0) return false;
    if (!owned_) return true;
    int fd = fd_;
    // Cleared before the call, so that the destructor cannot close a number the system may have
    // given to another file by then. For the same reason an interrupted close is not repeated but
    // taken as done. A second close() of an owned file returns false.
    fd_ = -1;
    return ::close(fd) == 0 || errno == EINTR;
  }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

RealPlatform::RealPlatform()
    : input_(std::make_unique<DescriptorSource>(STDIN_FILENO, false)),
      output_(std::make_unique<DescriptorSink>(STDOUT_FILENO, false)),
      error_(std::make_unique<DescriptorSink>(STDERR_FILENO, false)) {
  // A console pipe closed by the reader must give a write error and an error
  // report, not end the process silently.
  ::signal(SIGPIPE, SIG_IGN);
}

RealPlatform::~RealPlatform() = default;

PathStyle RealPlatform::path_style() const { return PathStyle::posix; }

Date RealPlatform::local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  Date date;
  // If the conversion fails, the date keeps its default values.
  if (::localtime_r(&now, &local) != nullptr) {
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become year 2024, month 1.
    date.year = static_cast<std::int16_t>(local.tm_year + 1900);
    date.month = static_cast<std::int16_t>(local.tm_mon + 1);
    date.day = static_cast<std::int16_t>(local.tm_mday);
  }
  return date;
}

std::optional<std::string> RealPlatform::current_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      return std::string(buffer.data());
    }
    // ERANGE means that the buffer is too small, so it grows to 512, 1024 and so on. Any other
    // error, such as a removed directory, gives no directory at all.
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

// lstat() does not follow a link, so a symbolic link is reported as such even when its target is
// gone.
PathKind RealPlatform::path_kind(const std::string& name) {
  struct stat info {};
  // A name that cannot be examined counts as free; creating the file then
  // reports why it cannot be used.
  if (::lstat(name.c_str(), &info) != 0) return PathKind::missing;
  if (S_ISREG(info.st_mode)) return PathKind::regular_file;
  if (S_ISLNK(info.st_mode)) return PathKind::symbolic_link;
  return PathKind::other;
}

// Device and inode number together identify a file, so two spellings, hard links or a link and its
// target compare equal. If either name cannot be examined, the answer is false.
bool RealPlatform::same_file(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::unique_ptr<ByteSource> RealPlatform::open_existing(const std::string& name,
                                                        std::string& reason) {
  // Non-blocking, so that a FIFO standing at the name cannot hang the open.
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = reason_of(errno);
    return nullptr;
  }
  struct stat info {};
  // The check asks the open descriptor, not the name, so it covers the very file that will be read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    // Taken before close(), which may change errno.
    reason = reason_of(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  // The non-blocking flag was needed just for the open; the reads then go on in the normal
  // blocking mode.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<DescriptorSource>(fd, true);
}

std::unique_ptr<ByteSink> RealPlatform::create_new(const std::string& name,
                                                   std::string& reason) {
  // With O_CREAT, O_EXCL makes the open fail when the name already exists, even as a dangling
  // link. Testing and creating are one step, so no existing file is overwritten.
  int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
#ifdef O_NOFOLLOW
  flags |= O_NOFOLLOW;
#endif
  int fd;
  do {
    // The process's umask reduces these permissions: 022 leaves 0644.
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    reason = reason_of(errno);
    return nullptr;
  }
  return std::make_unique<DescriptorSink>(fd, true);
}

bool RealPlatform::remove_file(const std::string& name, std::string& reason) {
  // unlink() removes a symbolic link itself, not its target.
  if (::unlink(name.c_str()) == 0) return true;
  reason = reason_of(errno);
  return false;
}

// The platform keeps ownership of the three streams, so these references must not outlive it.
ByteSource& RealPlatform::console_input() { return *input_; }
ByteSink& RealPlatform::console_output() { return *output_; }
ByteSink& RealPlatform::error_output() { return *error_; }

}  // namespace exfor
