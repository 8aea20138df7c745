// The folder walk on std::filesystem, for both systems.
#include "platform/folders.h"

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/system_errors.h"

namespace exfor {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Names are ANSI text everywhere else in the tool: convert with the ANSI
// code page, not with the UTF-8 of std::filesystem's narrow strings.
fs::path path_of(const std::string& name) {
  std::wstring wide(name.size(), L'\0');
  const int length =
      MultiByteToWideChar(CP_ACP, 0, name.data(), static_cast<int>(name.size()),
                          wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return fs::path(wide);
}
std::string name_of(const fs::path& path) {
  const std::wstring& wide = path.native();
  const int length =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                          nullptr, 0, nullptr, nullptr);
  std::string name(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                      name.data(), static_cast<int>(name.size()), nullptr,
                      nullptr);
  return name;
}
#else
fs::path path_of(const std::string& name) { return fs::path(name); }
std::string name_of(const fs::path& path) { return path.string(); }
#endif

// The system's own text where the code is the system's: the same words as
// the other reasons the tool gives.
std::string reason_of(const std::error_code& error) {
#ifdef _WIN32
  const bool systems = error.category() == std::system_category();
#else
  const bool systems = error.category() == std::system_category() ||
                       error.category() == std::generic_category();
#endif
  return systems ? system_error_text(static_cast<unsigned long>(error.value()))
                 : error.message();
}

FolderEntry entry_of(const fs::directory_entry& item) {
  FolderEntry entry;
  entry.name = name_of(item.path().filename());
  entry.hidden = !entry.name.empty() && entry.name.front() == '.';
  // Nothing there (it went while the folder was read) is missing; any other
  // failure (no search permission, a name too long) must be told.
  const auto failed = [&entry](const fs::file_status& status,
                               const std::error_code& error) {
    if (status.type() != fs::file_type::not_found) {
      entry.kind = PathKind::unknown;
      entry.reason = reason_of(error);
    }
    return entry;
  };
  std::error_code error;
  const fs::file_status own = item.symlink_status(error);
  if (error) return failed(own, error);
  bool link = fs::is_symlink(own);
#ifdef _WIN32
  // The hidden attribute, and junctions and links, which std::filesystem
  // does not tell apart here.
  const DWORD attributes = GetFileAttributesW(item.path().c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    entry.hidden = entry.hidden || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    link = link || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }
#endif
  fs::file_status target = own;
  if (link) {
    target = item.status(error);
    if (error) {
      if (target.type() != fs::file_type::not_found)
        return failed(target, error);
      entry.kind = PathKind::other;
      entry.reason = "a link to nothing";
      return entry;
    }
  }
  if (fs::is_regular_file(target)) {
    entry.kind = PathKind::file;
    const std::uintmax_t size = item.file_size(error);
    entry.size = error ? 0 : static_cast<std::uint64_t>(size);
  } else if (fs::is_directory(target)) {
    // A link to a folder is never walked into, and is no file to tell of.
    entry.kind = link ? PathKind::other : PathKind::folder;
  } else if (fs::exists(target)) {
    entry.kind = PathKind::other;
    entry.reason = "not a regular file";
  }
  return entry;
}

}  // namespace

bool RealFolders::list(const std::string& folder,
                       std::vector<FolderEntry>& entries, std::string& reason) {
  std::error_code error;
  fs::directory_iterator item(path_of(folder), error);
  for (; !error && item != fs::directory_iterator(); item.increment(error)) {
    entries.push_back(entry_of(*item));
  }
  if (!error) return true;
  reason = reason_of(error);
  return false;
}

bool RealFolders::make_folders(const std::string& folder, std::string& reason) {
  // A folder that exists, made by another worker at the same moment or
  // before, is no failure.
  std::error_code error;
  const fs::path path = path_of(folder);
  fs::create_directories(path, error);
  std::error_code ignored;
  const fs::file_status there = fs::status(path, ignored);
  if (fs::is_directory(there)) return true;
  reason = error && !fs::exists(there) ? reason_of(error) : "not a folder";
  return false;
}

std::string RealFolders::canonical(const std::string& path) {
  std::error_code error;
  const fs::path found =
      fs::weakly_canonical(path_of(path.empty() ? "." : path), error);
  return error ? path : name_of(found);
}

}  // namespace exfor
