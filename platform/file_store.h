// The files of the system: what stands at a name, opening an input and
// writing an output that replaces its name only when it is complete.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/byte_streams.h"
#include "platform/path_style.h"

namespace exfor {

/// What a name leads to, at the end of any links.
enum class PathKind {
  missing,  // nothing: no file, folder or link target
  file,     // a regular file
  folder,
  other,    // a device, a FIFO, a socket ...
  unknown,  // the name cannot be examined (no access to a folder on the way,
            // a name too long ...): using it tells why
};

/// What stands at a name.
struct PathInfo {
  PathKind kind = PathKind::missing;
  /// The name itself is a symbolic link (on Windows also a junction); `kind`
  /// is that of its target, `missing` for a link to nothing.
  bool link = false;
  /// The same text for two names of one file, empty when it cannot be told.
  std::string identity;
  std::uint64_t size = 0;  // of a file
  /// Why the name could not be examined (`unknown`), in the system's words.
  std::string reason;

  /// True when nothing at all stands at the name, not even a link: the one
  /// reason for a failed open that needs no word beyond "does not exist".
  bool nothing() const { return kind == PathKind::missing && !link; }
  bool leads_to_folder() const { return kind == PathKind::folder; }
};

/// True when `a` and `b` both exist and are one and the same file.
inline bool same_file(const PathInfo& a, const PathInfo& b) {
  return !a.identity.empty() && a.identity == b.identity;
}

/// Every member may be called from several threads at once.
class FileStore {
 public:
  virtual ~FileStore() = default;

  virtual PathStyle path_style() const = 0;
  /// The current directory, without a closing separator except at the root;
  /// nullopt when it cannot be found.
  virtual std::optional<std::string> current_directory() = 0;

  virtual PathInfo inspect(const std::string& name) = 0;
  /// Opens an existing regular file for reading; nullptr (and `reason`) when
  /// it cannot be opened or is not a regular file.
  virtual std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                                    std::string& reason) = 0;
  /// Creates a new temporary file beside `name` (in its folder), exclusively
  /// and never through a link, with the read and write permission bits of
  /// the file `like` as far as the system and its umask allow. The sink's
  /// close() commits: it closes the temporary and renames it over `name` in
  /// one step (a file or link at `name` is replaced, never written through).
  /// A sink destroyed without a successful close, or whose close fails,
  /// removes its temporary. nullptr (and `reason`) on failure.
  virtual std::unique_ptr<ByteSink> create_replacement(const std::string& name,
                                                       const std::string& like,
                                                       std::string& reason) = 0;
};

}  // namespace exfor
