// The real platform on Windows: Win32 clock, current directory, files and
// standard handles, all as raw bytes with ANSI names.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "platform/process.h"
#include "platform/real_platform.h"
#include "platform/system_errors.h"

namespace exfor {

std::string system_error_text(unsigned long code) {
  char* text = nullptr;
  const DWORD size = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER |
                                        FORMAT_MESSAGE_FROM_SYSTEM |
                                        FORMAT_MESSAGE_IGNORE_INSERTS,
                                    nullptr, static_cast<DWORD>(code),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                    reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result;
  if (size > 0 && text != nullptr) result.assign(text, size);
  if (text != nullptr) LocalFree(text);
  while (!result.empty() && (result.back() == '\r' || result.back() == '\n' ||
                             result.back() == '.' || result.back() == ' ')) {
    result.pop_back();
  }
  if (result.empty()) result = "system error " + std::to_string(code);
  return result;
}

namespace {

// Console reads and writes larger than this may fail on older consoles.
constexpr DWORD kCharDeviceChunk = 16384;
constexpr DWORD kFileChunk = 1 << 20;

std::string error_text(DWORD code) { return system_error_text(code); }

std::string last_error_text() { return error_text(GetLastError()); }

// Nothing at all stands at the name. Other failures (an invalid name, a
// drive not ready ...) are told to the user.
bool is_nothing(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return true;
    default:
      return false;
  }
}

/// Closes the handle it owns; the standard handles are borrowed, never
/// closed.
class Handle {
 public:
  explicit Handle(HANDLE handle, bool owned = true)
      : handle_(handle), owned_(owned) {}
  ~Handle() { release(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const {
    return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr;
  }
  /// Closes an owned handle; false when the close fails.
  bool release() {
    bool ok = true;
    if (owned_ && valid()) ok = CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
  bool owned_;
};

DWORD chunk_for(HANDLE handle) {
  return GetFileType(handle) == FILE_TYPE_CHAR ? kCharDeviceChunk : kFileChunk;
}

class HandleSource : public ByteSource {
 public:
  HandleSource(HANDLE handle, bool owned)
      : handle_(handle, owned),
        chunk_(handle_.valid() ? chunk_for(handle) : 0) {}

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    count = 0;
    if (!handle_.valid()) return IoStatus::error;
    if (capacity == 0) return IoStatus::error;
    const DWORD wanted =
        static_cast<DWORD>(std::min<std::size_t>(capacity, chunk_));
    DWORD got = 0;
    if (!ReadFile(handle_.get(), buffer, wanted, &got, nullptr)) {
      // A pipe whose writer has gone is the end of the input, not an error.
      const DWORD code = GetLastError();
      if (code == ERROR_BROKEN_PIPE) return IoStatus::end_of_file;
      reason_ = error_text(code);
      return IoStatus::error;
    }
    if (got == 0) return IoStatus::end_of_file;
    count = got;
    return IoStatus::ok;
  }

  std::string error_reason() const override { return reason_; }

 private:
  Handle handle_;
  DWORD chunk_;
  std::string reason_;
};

class HandleSink : public ByteSink {
 public:
  HandleSink(HANDLE handle, bool owned)
      : handle_(handle, owned),
        owned_(owned),
        chunk_(handle_.valid() ? chunk_for(handle) : 0) {}

  bool write(const char* data, std::size_t size) override {
    if (closed_ || !handle_.valid()) {
      reason_ = "the file is closed";
      return false;
    }
    return write_chunks(data, size, nullptr);
  }

  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    if (closed_ || !owned_ || !handle_.valid()) {
      reason_ = owned_ ? "the file is closed" : "a stream cannot go back";
      return false;
    }
    if (!write_chunks(data, size, &offset)) return false;
    // A positioned write moves the file pointer; later writes append.
    if (SetFilePointerEx(handle_.get(), LARGE_INTEGER{}, nullptr, FILE_END)) {
      return true;
    }
    reason_ = last_error_text();
    return false;
  }

  // Nothing is buffered here. A file is closed; a standard handle stays
  // open for later writes, as on the other platforms.
  bool close() override {
    if (closed_ || !handle_.valid()) {
      reason_ = "the file is closed";
      return false;
    }
    if (!owned_) return true;
    closed_ = true;
    if (handle_.release()) return true;
    reason_ = last_error_text();
    return false;
  }

  std::string error_reason() const override { return reason_; }
  bool reader_gone() const override { return reader_gone_; }

 protected:
  std::string reason_;
  bool reader_gone_ = false;

 private:
  /// Writes all `size` bytes in pieces the handle takes, from `*offset`
  /// (moved on) when it is given, else where the file pointer stands.
  bool write_chunks(const char* data, std::size_t size, std::uint64_t* offset) {
    while (size > 0) {
      const DWORD wanted =
          static_cast<DWORD>(std::min<std::size_t>(size, chunk_));
      OVERLAPPED at{};
      if (offset != nullptr) {
        at.Offset = static_cast<DWORD>(*offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(*offset >> 32);
      }
      DWORD written = 0;
      if (!WriteFile(handle_.get(), data, wanted, &written,
                     offset != nullptr ? &at : nullptr)) {
        const DWORD code = GetLastError();
        reader_gone_ = code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE;
        reason_ = error_text(code);
        return false;
      }
      if (written == 0) {
        reason_ = "nothing could be written";
        return false;
      }
      data += written;
      size -= written;
      if (offset != nullptr) *offset += written;
    }
    return true;
  }

  Handle handle_;
  bool owned_;
  DWORD chunk_;
  bool closed_ = false;
};

/// The name of a temporary file, known to the interruption handler for as
/// long as it lives (it never moves, so the handler may keep its address).
struct Temporary {
  explicit Temporary(std::string text) : name(std::move(text)) {}
  const std::string name;
  const TemporaryName known{name};
};

/// A temporary file that becomes `final_name` when it is closed, and goes
/// away when it is not.
class ReplacementSink : public HandleSink {
 public:
  ReplacementSink(HANDLE handle, std::unique_ptr<Temporary> temporary,
                  std::string final_name)
      : HandleSink(handle, true),
        temporary_(std::move(temporary)),
        final_name_(std::move(final_name)) {}
  ~ReplacementSink() override {
    if (committed_) return;
    HandleSink::close();  // a file that is open cannot be deleted
    DeleteFileA(temporary_->name.c_str());
  }

  bool close() override {
    if (committed_) {
      reason_ = "the file is closed";
      return false;
    }
    committed_ = true;
    const char* temporary = temporary_->name.c_str();
    if (!HandleSink::close()) {
      DeleteFileA(temporary);
      return false;
    }
    // The native replacing rename: a file or link at the final name is
    // replaced in one step (a link itself, never its target).
    if (MoveFileExA(temporary, final_name_.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    reason_ = last_error_text();
    DeleteFileA(temporary);
    return false;
  }

 private:
  std::unique_ptr<Temporary> temporary_;
  std::string final_name_;
  bool committed_ = false;
};

/// Opens `name` itself (a link is not followed) to read its attributes.
HANDLE open_for_attributes(const std::string& name, bool follow_links) {
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // lets directories open too
  if (!follow_links) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  return CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

bool is_link_tag(DWORD tag) {
  return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT;
}

/// The reparse tag of `name`, 0 when it cannot be had.
DWORD reparse_tag(const std::string& name, HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info{};
  if (handle != INVALID_HANDLE_VALUE &&
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info,
                                   sizeof info)) {
    return info.ReparseTag;
  }
  WIN32_FIND_DATAA data{};
  if (name.find_first_of("*?") != std::string::npos) return 0;
  const HANDLE find = FindFirstFileA(name.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  FindClose(find);
  return data.dwReserved0;
}

std::optional<std::string> full_path(const std::string& name) {
  const DWORD size = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::string path(size, '\0');
  const DWORD length =
      GetFullPathNameA(name.c_str(), size, path.data(), nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  path.resize(length);
  return path;
}

}  // namespace

RealConsoleStreams::RealConsoleStreams()
    : input_(std::make_unique<HandleSource>(GetStdHandle(STD_INPUT_HANDLE),
                                            false)),
      output_(
          std::make_unique<HandleSink>(GetStdHandle(STD_OUTPUT_HANDLE), false)),
      error_(std::make_unique<HandleSink>(GetStdHandle(STD_ERROR_HANDLE),
                                          false)) {}

RealConsoleStreams::~RealConsoleStreams() = default;

bool RealConsoleStreams::error_output_is_terminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void RealConsoleStreams::end_for_closed_output() {
  exfor::end_for_closed_output();
}

PathStyle RealFileStore::path_style() const { return PathStyle::windows; }

Date RealClock::local_date() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  Date date;
  date.year = static_cast<std::int16_t>(now.wYear);
  date.month = static_cast<std::int16_t>(now.wMonth);
  date.day = static_cast<std::int16_t>(now.wDay);
  return date;
}

std::optional<std::string> RealFileStore::current_directory() {
  // The size can grow between the two calls; try again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return std::nullopt;
    std::string directory(size, '\0');
    const DWORD length = GetCurrentDirectoryA(size, directory.data());
    if (length == 0) return std::nullopt;
    if (length >= size) continue;
    directory.resize(length);
    // Only the root of a drive ("C:\") keeps its closing separator.
    while (directory.size() > 3 &&
           (directory.back() == '\\' || directory.back() == '/')) {
      directory.pop_back();
    }
    if (directory.empty()) return std::nullopt;
    return directory;
  }
  return std::nullopt;
}

PathInfo RealFileStore::inspect(const std::string& name) {
  PathInfo info;
  // The name itself, a link not followed.
  DWORD own = INVALID_FILE_ATTRIBUTES;
  {
    Handle handle(open_for_attributes(name, false));
    BY_HANDLE_FILE_INFORMATION data{};
    if (handle.valid()) {
      if (GetFileType(handle.get()) != FILE_TYPE_DISK) {
        info.kind = PathKind::other;  // a device
        return info;
      }
      if (GetFileInformationByHandle(handle.get(), &data)) {
        own = data.dwFileAttributes;
      }
      info.link = (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                  own != INVALID_FILE_ATTRIBUTES &&
                  is_link_tag(reparse_tag(name, handle.get()));
    } else if (is_nothing(GetLastError())) {
      return info;
    }
  }
  if (own == INVALID_FILE_ATTRIBUTES) {
    // Opening failed for another reason (a locked file, no access): ask for
    // the attributes alone.
    own = GetFileAttributesA(name.c_str());
    if (own == INVALID_FILE_ATTRIBUTES) {
      const DWORD code = GetLastError();
      if (!is_nothing(code)) {
        info.kind = PathKind::unknown;
        info.reason = error_text(code);
      }
      return info;
    }
    info.link = (own & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                is_link_tag(reparse_tag(name, INVALID_HANDLE_VALUE));
  }
  // What it leads to.
  Handle target(open_for_attributes(name, true));
  BY_HANDLE_FILE_INFORMATION data{};
  if (!target.valid() || !GetFileInformationByHandle(target.get(), &data)) {
    // The target cannot be opened: a link to a folder carries the folder
    // attribute itself; a link to nothing leads nowhere.
    if ((own & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      info.kind = PathKind::folder;
    } else {
      info.kind = info.link ? PathKind::missing : PathKind::file;
    }
    return info;
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    info.kind = PathKind::folder;
  } else if (GetFileType(target.get()) != FILE_TYPE_DISK) {
    info.kind = PathKind::other;
  } else {
    info.kind = PathKind::file;
    info.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                data.nFileSizeLow;
  }
  if (data.nFileIndexHigh != 0 || data.nFileIndexLow != 0) {
    info.identity = std::to_string(data.dwVolumeSerialNumber) + ':' +
                    std::to_string(data.nFileIndexHigh) + ':' +
                    std::to_string(data.nFileIndexLow);
  } else if (const std::optional<std::string> path = full_path(name)) {
    // No file identity on this file system: the full name, which Windows
    // matches without regard to case.
    info.identity = comparable(*path, PathStyle::windows);
  }
  return info;
}

std::unique_ptr<ByteSource> RealFileStore::open_existing(
    const std::string& name, std::string& reason) {
  HANDLE raw = CreateFileA(name.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (raw == INVALID_HANDLE_VALUE) {
    reason = last_error_text();
    return nullptr;
  }
  auto source = std::make_unique<HandleSource>(raw, true);
  BY_HANDLE_FILE_INFORMATION info{};
  // Devices (CON, NUL, COM1 ...) open like files; only disk files count.
  if (GetFileType(raw) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(raw, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    reason = "not a regular file";
    return nullptr;
  }
  return source;
}

std::unique_ptr<ByteSink> RealFileStore::create_replacement(
    const std::string& name, const std::string& like, std::string& reason) {
  // Windows has no permission bits: the new file gets the access rules that
  // its folder hands down, as every new file there does. The read-only
  // attribute of `like` is not copied: it would make the next run's
  // replacing rename fail.
  (void)like;
  // Each thread's own generator, seeded once: nothing shared between
  // threads, and no costly seeding for every file.
  thread_local std::mt19937 random(std::random_device{}());
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".part-%08x",
                  static_cast<unsigned>(random()));
    // Known to the interruption handler before the file exists.
    auto temporary = std::make_unique<Temporary>(name + suffix);
    // CREATE_NEW fails when anything stands at the name, a link included.
    // FILE_SHARE_DELETE lets the interruption handler remove it while open.
    HANDLE raw;
    DWORD code = 0;
    {
      CreationWindow window;
      raw = CreateFileA(
          temporary->name.c_str(), GENERIC_WRITE,
          FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      code = GetLastError();
      if (raw != INVALID_HANDLE_VALUE) window.made(temporary->name.c_str());
    }
    if (raw != INVALID_HANDLE_VALUE) {
      auto sink =
          std::make_unique<ReplacementSink>(raw, std::move(temporary), name);
      if (GetFileType(raw) != FILE_TYPE_DISK) {
        reason = "not a regular file";
        return nullptr;
      }
      return sink;
    }
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
      reason = error_text(code);
      return nullptr;
    }
  }
  reason = "no free temporary name";
  return nullptr;
}

}  // namespace exfor
