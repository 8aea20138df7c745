// The small platform layer: clock, current directory, files and console.
// Rules never touch the operating system directly; tests hand them a fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace exfor {

/// The local date of the run.
struct Date {
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;
};

/// How file names are written on a platform.
enum class PathStyle {
  windows,  // separator "\", a complete name contains ":"
  posix,    // separator "/", a complete name begins with "/"
};

enum class IoStatus { ok, end_of_file, error };

/// Bytes read in chunks: an open file or the console input.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// Reads up to `capacity` bytes into `buffer` and sets `count`; `count` is
  /// more than 0 exactly when the status is ok.
  virtual IoStatus read(char* buffer, std::size_t capacity,
                        std::size_t& count) = 0;
  /// The system's reason for the last failed read; empty when there is none
  /// to tell (the stream has no such text).
  virtual std::string error_reason() const { return {}; }
};

/// Bytes written in chunks: a created file, the console or standard error.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// Writes all `size` bytes; false on error.
  virtual bool write(const char* data, std::size_t size) = 0;
  /// Overwrites `size` bytes already written, from byte `offset` of what was
  /// written on; false on error and for a sink that cannot go back (the
  /// console).
  virtual bool write_at(std::uint64_t offset, const char* data,
                        std::size_t size) {
    (void)offset, (void)data, (void)size;
    return false;
  }
  /// Makes everything written so far reach its destination (and, for a
  /// file, closes it); false on error. Writing after close is an error.
  virtual bool close() = 0;
  /// The system's reason for the last failed write or close; empty when
  /// there is none to tell.
  virtual std::string error_reason() const { return {}; }
};

/// What stands at a name, without following a symbolic link.
enum class PathKind { missing, regular_file, symbolic_link, other };

class Platform {
 public:
  virtual ~Platform() = default;

  virtual PathStyle path_style() const = 0;
  virtual Date local_date() = 0;
  /// The current directory, without a closing separator except at the root;
  /// nullopt when it cannot be found.
  virtual std::optional<std::string> current_directory() = 0;

  virtual PathKind path_kind(const std::string& name) = 0;
  /// True when both names exist and are one and the same file.
  virtual bool same_file(const std::string& a, const std::string& b) = 0;
  /// Opens an existing regular file for reading; nullptr (and `reason`) when
  /// it cannot be opened or is not a regular file.
  virtual std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                                    std::string& reason) = 0;
  /// Creates a new file that must not exist yet; nullptr (and `reason`) on
  /// failure. Never follows a symbolic link standing at the name.
  virtual std::unique_ptr<ByteSink> create_new(const std::string& name,
                                               std::string& reason) = 0;
  /// Removes a file, or a symbolic link itself (never its target).
  virtual bool remove_file(const std::string& name, std::string& reason) = 0;

  // The checks and the output of a conversion that leave every file whole.
  // Safe to call from several threads at once on one platform object.

  /// True when nothing at all stands at `name` (no file, link or folder, or
  /// a folder on its way is missing): the one reason for a failed open that
  /// needs no explanation beyond "does not exist".
  virtual bool nothing_at(const std::string& name) = 0;
  /// True when a folder stands at `name`, itself or at the end of links.
  virtual bool leads_to_folder(const std::string& name) = 0;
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

  virtual ByteSource& console_input() = 0;
  virtual ByteSink& console_output() = 0;
  virtual ByteSink& error_output() = 0;
};

}  // namespace exfor
