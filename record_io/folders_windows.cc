// Folders on Windows, with ANSI names; "\" and "/" both separate folders.
#include <windows.h>

#include <string>
#include <thread>

#include "platform/folders.h"
#include "platform/system_errors.h"

namespace exfor {
namespace {

std::string reason_of(DWORD code) { return system_error_text(code); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Both examine() and list() build their entries here, so they classify alike. The size is set only
// for files; other kinds keep the default.
FolderEntry entry_from(std::string name, DWORD attributes, DWORD size_high,
                       DWORD size_low) {
  FolderEntry entry;
  entry.name = std::move(name);
  entry.hidden = (!entry.name.empty() && entry.name.front() == '.') ||
                 (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A junction or folder link is not walked into: it may lead in a loop.
    entry.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0
                     ? EntryKind::other
                     : EntryKind::folder;
  } else if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    entry.kind = EntryKind::other;
  } else {
    entry.kind = EntryKind::file;
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined. A
    // high half of 1 and a low half of 5 give 4294967301.
    entry.size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
  }
  return entry;
}

}  // namespace

FolderEntry RealFolders::examine(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
    // Whatever made the query fail, the caller gets an entry with just the name set.
    FolderEntry missing;
    missing.name = path;
    return missing;
  }
  return entry_from(path, data.dwFileAttributes, data.nFileSizeHigh,
                    data.nFileSizeLow);
}

bool RealFolders::list(const std::string& folder,
                       std::vector<FolderEntry>& entries, std::string& reason) {
  std::string pattern = folder;
  // "C:\data" becomes "C:\data\*", but "C:" becomes "C:*": a backslash there would turn the
  // drive's current folder into its root. An empty name lists the current folder.
  if (!pattern.empty() && !is_separator(pattern.back()) &&
      pattern.back() != ':') {
    pattern += '\\';
  }
  pattern += '*';
  WIN32_FIND_DATAA data{};
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;  // an empty drive root
    reason = reason_of(code);
    return false;
  }
  do {
    const std::string name = data.cFileName;
    // In a do-while loop, continue still runs the condition, so the search moves on.
    if (name == "." || name == "..") continue;
    entries.push_back(entry_from(name, data.dwFileAttributes,
                                 data.nFileSizeHigh, data.nFileSizeLow));
  } while (FindNextFileA(find, &data));
  // Read before FindClose(), which may change it. The loop also stops on a failure, and the
  // entries found until then stay in the list.
  const DWORD code = GetLastError();
  FindClose(find);
  if (code != ERROR_NO_MORE_FILES) {
    reason = reason_of(code);
    return false;
  }
  return true;
}

bool RealFolders::make_folders(const std::string& folder, std::string& reason) {
  // Parents come first: "a\b\c" makes "a", "a\b" and "a\b\c". The last search finds no separator,
  // so substr() takes the whole name and the loop ends.
  for (std::size_t end = 0; end != std::string::npos;) {
    end = folder.find_first_of("\\/", end + 1);
    const std::string part = folder.substr(0, end);
    // "C:" and "\\server" are no folders to make.
    if (part.empty() || part.back() == ':' || is_separator(part.back())) {
      continue;
    }
    if (!CreateDirectoryA(part.c_str(), nullptr)) {
      const DWORD code = GetLastError();
      // Neither code stops the walk: a parent may exist yet refuse creation. A plain file also
      // gives ERROR_ALREADY_EXISTS, so the check after the loop decides.
      if (code != ERROR_ALREADY_EXISTS && code != ERROR_ACCESS_DENIED) {
        reason = reason_of(code);
        return false;
      }
    }
  }
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so it needs its own test.
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    reason = "not a folder";
    return false;
  }
  return true;
}

bool RealFolders::error_output_is_terminal() {
  DWORD mode = 0;
  // The call succeeds only for a console handle, so output redirected to a file or pipe gives
  // false.
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

unsigned RealFolders::processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  // The library returns 0 when it cannot tell the count.
  return count == 0 ? 1 : count;
}

}  // namespace exfor
