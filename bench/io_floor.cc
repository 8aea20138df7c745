// The floor of change_case's I/O pattern, for bench/throughput.sh: reads
// 128 KiB at a time, splits the lines at line feeds (dropping a carriage
// return before one) and writes each line with CR LF, in aligned 256 KiB
// writes, to a new file whose blocks each write reserves before it writes
// (for an input of 64 KiB or more), as the tool reserves them. No
// conversion, no record buffer, no checks beyond what the system calls
// report.
//   io_floor INPUT OUTPUT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kReadSize = std::size_t{128} << 10;
constexpr std::size_t kPiece = std::size_t{256} << 10;

class Output {
 public:
  // The tool's reservation: none for an input under 64 KiB, and none after
  // a call that failed.
  Output(int fd, std::size_t input_size)
      : fd_(fd),
        buffer_(new char[kPiece]),
        reserving_(input_size >= (std::size_t{64} << 10)) {}

  /// One line and CR LF; a line that fits before the end of the piece (the
  /// common case) costs two copies and no loop.
  bool put_line(const char* data, std::size_t size) {
    if (size + 2 < kPiece - used_) {
      char* at = buffer_.get() + used_;
      std::memcpy(at, data, size);
      at[size] = '\r';
      at[size + 1] = '\n';
      used_ += size + 2;
      return true;
    }
    return put(data, size) && put("\r\n", 2);
  }

  bool put(const char* data, std::size_t size) {
    while (size > 0) {
      const std::size_t part = std::min(size, kPiece - used_);
      std::memcpy(buffer_.get() + used_, data, part);
      used_ += part;
      data += part;
      size -= part;
      if (used_ == kPiece && !flush()) return false;
    }
    return true;
  }

  bool flush() {
    reserve();
    const bool ok = used_ == 0 || write(fd_, buffer_.get(), used_) ==
                                      static_cast<ssize_t>(used_);
    written_ += used_;
    used_ = 0;
    return ok;
  }

 private:
  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool reserving_;
  std::size_t written_ = 0;

  // Each write first sets aside its own room, never more, as the tool does.
  void reserve() {
#ifdef FALLOC_FL_KEEP_SIZE
    if (!reserving_ || used_ == 0) return;
    reserving_ =
        fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(written_),
                  static_cast<off_t>(used_)) == 0;
#endif
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: io_floor INPUT OUTPUT\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  unlink(argv[2]);  // a fresh file, as change_case makes
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (in < 0 || out < 0) {
    std::perror("io_floor");
    return 1;
  }
  struct stat input {};
  const std::size_t size =
      fstat(in, &input) == 0 ? static_cast<std::size_t>(input.st_size) : 0;
  Output output(out, size);
  std::unique_ptr<char[]> buffer(new char[kReadSize]);
  std::size_t kept = 0;  // the start of a line that spans two reads
  for (;;) {
    const ssize_t count = read(in, buffer.get() + kept, kReadSize - kept);
    if (count < 0) {
      std::perror("io_floor");
      return 1;
    }
    const std::size_t end = kept + static_cast<std::size_t>(count);
    const char* start = buffer.get();
    const char* const stop = buffer.get() + end;
    if (count == 0) {
      if (start != stop && !output.put_line(start, end)) {
        return 1;
      }
      break;
    }
    while (const auto* feed = static_cast<const char*>(std::memchr(
               start, '\n', static_cast<std::size_t>(stop - start)))) {
      const char* last = feed > start && feed[-1] == '\r' ? feed - 1 : feed;
      if (!output.put_line(start, static_cast<std::size_t>(last - start))) {
        return 1;
      }
      start = feed + 1;
    }
    kept = static_cast<std::size_t>(stop - start);
    std::memmove(buffer.get(), start, kept);
    if (kept == kReadSize) {
      std::fprintf(stderr, "io_floor: a line longer than the buffer\n");
      return 1;
    }
  }
  if (!output.flush() || close(out) != 0) {
    std::perror("io_floor");
    return 1;
  }
  return 0;
}
