// The folder walk of a batch: listing a folder and making output folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_store.h"

namespace exfor {

/// One name in a folder.
struct FolderEntry {
  std::string name;
  /// What the entry is for a walk: a link to a file counts as a file; a
  /// link to anything else as `other`, so that a walk never follows one
  /// into a loop.
  PathKind kind = PathKind::missing;
  /// Hidden: the name begins with "." (or, on Windows, it has the hidden
  /// attribute).
  bool hidden = false;
  std::uint64_t size = 0;  // of a file
  /// Why an `other` entry is no file to convert ("a link to nothing", "not a
  /// regular file"; empty for a link to a folder), or why an `unknown` one
  /// could not be examined.
  std::string reason;
};

/// Every member may be called from several threads at once.
class Folders {
 public:
  virtual ~Folders() = default;

  /// The entries of `folder` (without "." and ".."), in any order; false
  /// (and `reason`) when it cannot be read.
  virtual bool list(const std::string& folder,
                    std::vector<FolderEntry>& entries, std::string& reason) = 0;
  /// Makes `folder` and every missing folder above it; true when it exists
  /// afterwards, also when another thread made it at the same moment.
  virtual bool make_folders(const std::string& folder, std::string& reason) = 0;
  /// `path` with every link on its way followed and "." and ".." taken out,
  /// as a complete name; the part that does not exist yet is taken as
  /// written. Two names of one folder give one text. `path` itself when the
  /// system cannot tell.
  virtual std::string canonical(const std::string& path) = 0;
};

/// The folders of the machine the tool runs on, one source for both systems.
class RealFolders : public Folders {
 public:
  bool list(const std::string& folder, std::vector<FolderEntry>& entries,
            std::string& reason) override;
  bool make_folders(const std::string& folder, std::string& reason) override;
  std::string canonical(const std::string& path) override;
};

}  // namespace exfor
