// What a batch over many files needs from the system beyond the platform of
// one conversion: folders, the terminal and the processors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exfor {

enum class EntryKind { missing, file, folder, other };

/// One name in a folder, or what stands at a path.
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::missing;
  /// Hidden: the name begins with "." (or, on Windows, it has the hidden
  /// attribute).
  bool hidden = false;
  std::uint64_t size = 0;  // of a file
};

/// Every member may be called from several threads at once.
class Folders {
 public:
  virtual ~Folders() = default;

  /// What stands at `path`. A link to a file counts as a file; a link to a
  /// folder counts as `other`, so that a walk never follows one into a loop.
  virtual FolderEntry examine(const std::string& path) = 0;
  /// The entries of `folder` (without "." and ".."), in any order; false
  /// (and `reason`) when it cannot be read.
  virtual bool list(const std::string& folder, std::vector<FolderEntry>& entries,
                    std::string& reason) = 0;
  /// Makes `folder` and every missing folder above it; true when it exists
  /// afterwards.
  virtual bool make_folders(const std::string& folder, std::string& reason) = 0;
  virtual bool error_output_is_terminal() = 0;
  /// At least 1.
  virtual unsigned processor_count() = 0;
};

/// The folders of the machine the tool runs on.
class RealFolders : public Folders {
 public:
  FolderEntry examine(const std::string& path) override;
  bool list(const std::string& folder, std::vector<FolderEntry>& entries,
            std::string& reason) override;
  bool make_folders(const std::string& folder, std::string& reason) override;
  bool error_output_is_terminal() override;
  unsigned processor_count() override;
};

}  // namespace exfor
