// A platform in memory for tests: a fixed date and directory, a scripted
// console, files and folders held in memory, with a record of what was done.
// It plays every role, so the dialogue and the batch run in-process.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "testing/string_io.h"

namespace exfor::testkit {

class FakePlatform : public FileStore,
                     public Folders,
                     public Clock,
                     public ConsoleStreams {
 public:
  /// `directory` nullopt: the current directory cannot be found.
  FakePlatform(Date date, std::optional<std::string> directory, PathStyle style,
               std::string console_input);
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  /// Every role at once, wherever the tool wants them (implicit, so that
  /// tests hand the fake itself).
  operator Platform() { return Platform{*this, *this, *this, *this}; }

  // Setting the scene. Names are used as given; a folder holds the names
  // that begin with it and a separator.
  void add_file(const std::string& name, std::string contents);
  void add_folder(const std::string& name);
  /// A name taken by something that is neither file nor folder (a FIFO).
  void add_device(const std::string& name);
  /// A symbolic link at `name` to `target` ("": to nothing).
  void add_link(const std::string& name, const std::string& target);
  void add_symbolic_link(const std::string& name) { add_link(name, ""); }
  /// A symbolic link at `name` whose target is a folder.
  void add_link_to_folder(const std::string& name);
  /// Makes the two names one file while both exist.
  void add_same_file(const std::string& a, const std::string& b);
  /// A regular file that open_existing refuses (no read permission).
  void add_unreadable_file(const std::string& name);
  /// A file that cannot even be examined (a folder on its way without the
  /// search permission): inspect() and the walk say "Permission denied".
  void add_unexaminable_file(const std::string& name);
  /// A name where create_replacement fails (a folder without write access).
  void forbid_creation(const std::string& name);
  /// A folder that list() cannot read.
  void forbid_listing(const std::string& folder);
  /// Makes every write to a replacement file fail once it has taken `bytes`
  /// in all, with the reason "No space left on device".
  void fill_disk_after(std::size_t bytes) { disk_space_ = bytes; }
  void set_terminal(bool terminal) { terminal_ = terminal; }

  // What the run did.
  const std::map<std::string, std::string>& files() const { return files_; }
  bool exists(const std::string& name) const;
  const std::vector<std::string>& opened() const { return opened_; }
  const std::string& console_text() const { return console_output_.text(); }
  const std::string& error_text() const { return error_output_.text(); }
  /// The temporary names of create_replacement, in order.
  const std::vector<std::string>& temporaries() const { return temporaries_; }
  /// The `like` names that create_replacement took the permissions from.
  const std::vector<std::string>& permissions_from() const {
    return permissions_from_;
  }
  /// The sizes that the sinks of create_replacement were asked to reserve,
  /// by temporary name.
  std::map<std::string, std::uint64_t> reservations() const;
  /// The folders that make_folders made, in order.
  const std::vector<std::string>& folders_made() const { return made_; }
  int date_reads() const { return date_reads_; }

  // FileStore. The temporary of create_replacement is `name` + ".part"
  // among the files until the sink's close renames it over `name` (and
  // drops a link there).
  PathStyle path_style() const override { return style_; }
  std::optional<std::string> current_directory() override;
  PathInfo inspect(const std::string& name) override;
  std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                            std::string& reason) override;
  std::unique_ptr<ByteSink> create_replacement(const std::string& name,
                                               const std::string& like,
                                               std::string& reason) override;
  // Folders
  bool list(const std::string& folder, std::vector<FolderEntry>& entries,
            std::string& reason) override;
  bool make_folders(const std::string& folder, std::string& reason) override;
  /// Complete, with the links on the way followed and "." and ".." taken
  /// out, in the separator of the style.
  std::string canonical(const std::string& path) override;
  // Clock
  Date local_date() override;
  // ConsoleStreams
  ByteSource& console_input() override { return console_input_; }
  ByteSink& console_output() override { return console_output_; }
  ByteSink& error_output() override { return error_output_; }
  bool error_output_is_terminal() override { return terminal_; }
  /// No test writes to a stream whose reader has gone: this ends the test.
  [[noreturn]] void end_for_closed_output() override;

 private:
  class ReplacementSink;

  /// What `name` is, at the end of its links; `lock_` held.
  PathKind kind_of(const std::string& name, int depth = 0) const;
  /// `name` with the folder of each link on the way replaced by its target.
  std::string resolved(const std::string& name) const;

  Date date_;
  std::optional<std::string> directory_;
  PathStyle style_;
  StringSource console_input_;
  StringSink console_output_;
  StringSink error_output_;
  bool terminal_ = false;

  // The workers of a batch call in from several threads.
  mutable std::mutex lock_;
  std::map<std::string, std::string> files_;
  std::set<std::string> folders_;
  std::set<std::string> devices_;
  std::map<std::string, std::string> links_;  // name -> target
  std::set<std::string> unreadable_;
  std::set<std::string> unexaminable_;
  std::set<std::string> no_create_;
  std::set<std::string> no_list_;
  std::size_t disk_space_ = 0;  // 0: no limit
  std::vector<std::string> temporaries_;
  std::vector<std::string> permissions_from_;
  std::map<std::string, std::uint64_t> reservations_;
  std::map<std::string, std::string> same_;  // name -> the file it is
  std::vector<std::string> opened_;
  std::vector<std::string> made_;
  int date_reads_ = 0;
};

}  // namespace exfor::testkit
