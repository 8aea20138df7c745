// Folders on POSIX systems.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <thread>

#include "platform/folders.h"
#include "platform/system_errors.h"

namespace exfor {
namespace {

std::string reason_of(int error) {
  return system_error_text(static_cast<unsigned long>(error));
}

FolderEntry entry_at(const std::string& path, std::string name) {
  FolderEntry entry;
  entry.name = std::move(name);
  entry.hidden = !entry.name.empty() && entry.name.front() == '.';
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return entry;
  if (S_ISLNK(info.st_mode)) {
    // A link to a file is taken as the file; any other link is left alone.
    struct stat target {};
    entry.kind = ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode)
                     ? EntryKind::file
                     : EntryKind::other;
    if (entry.kind == EntryKind::file) {
      entry.size = static_cast<std::uint64_t>(target.st_size);
    }
    return entry;
  }
  if (S_ISREG(info.st_mode)) {
    entry.kind = EntryKind::file;
    entry.size = static_cast<std::uint64_t>(info.st_size);
  } else {
    entry.kind = S_ISDIR(info.st_mode) ? EntryKind::folder : EntryKind::other;
  }
  return entry;
}

}  // namespace

FolderEntry RealFolders::examine(const std::string& path) {
  return entry_at(path, path);
}

bool RealFolders::list(const std::string& folder,
                       std::vector<FolderEntry>& entries, std::string& reason) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()),
                                          ::closedir);
  if (!dir) {
    reason = reason_of(errno);
    return false;
  }
  const std::string prefix = folder.empty() || folder.back() == '/'
                                 ? folder
                                 : folder + "/";
  for (;;) {
    errno = 0;
    const dirent* item = ::readdir(dir.get());
    if (item == nullptr) break;
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(entry_at(prefix + name, name));
  }
  if (errno != 0) {
    reason = reason_of(errno);
    return false;
  }
  return true;
}

bool RealFolders::make_folders(const std::string& folder, std::string& reason) {
  // Each folder from the top down; another worker making the same one at the
  // same moment is no failure.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      reason = reason_of(errno);
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    reason = "not a folder";
    return false;
  }
  return true;
}

bool RealFolders::error_output_is_terminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

unsigned RealFolders::processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

}  // namespace exfor
