// A platform in memory for tests: a fixed date and directory, a scripted
// console and files held as strings, with a record of what was done.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "testing/string_io.h"

namespace exfor::testing {

class FakePlatform : public Platform {
 public:
  /// `directory` nullopt: the current directory cannot be found.
  FakePlatform(Date date, std::optional<std::string> directory, PathStyle style,
               std::string console_input);

  // Setting the scene.
  void add_file(const std::string& name, std::string contents);
  /// A name taken by something that is not a regular file (a directory).
  void add_other(const std::string& name);
  void add_symbolic_link(const std::string& name);
  /// Makes same_file(a, b) and same_file(b, a) true while both exist.
  void add_same_file(const std::string& a, const std::string& b);
  /// A regular file that open_existing refuses (no read permission).
  void add_unreadable_file(const std::string& name);
  /// A name where create_new fails (a directory without write access).
  void forbid_creation(const std::string& name);
  /// A name where remove_file fails.
  void forbid_removal(const std::string& name);
  /// A symbolic link at `name` whose target is a folder.
  void add_link_to_folder(const std::string& name);
  /// Makes every write to a replacement file fail once it has taken `bytes`
  /// in all, with the reason "No space left on device".
  void fill_disk_after(std::size_t bytes) { disk_space_ = bytes; }

  // What the run did.
  const std::map<std::string, std::string>& files() const { return files_; }
  bool exists(const std::string& name) const;
  const std::vector<std::string>& opened() const { return opened_; }
  const std::vector<std::string>& removed() const { return removed_; }
  const std::vector<std::string>& created() const { return created_; }
  const std::string& console_text() const { return console_output_.text(); }
  const std::string& error_text() const { return error_output_.text(); }
  /// True when every created file was closed.
  bool all_created_closed() const;
  /// The temporary names of create_replacement, in order.
  const std::vector<std::string>& temporaries() const { return temporaries_; }
  /// The `like` names that create_replacement took the permissions from.
  const std::vector<std::string>& permissions_from() const {
    return permissions_from_;
  }

  PathStyle path_style() const override { return style_; }
  Date local_date() override;
  std::optional<std::string> current_directory() override;
  PathKind path_kind(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                            std::string& reason) override;
  std::unique_ptr<ByteSink> create_new(const std::string& name,
                                       std::string& reason) override;
  bool remove_file(const std::string& name, std::string& reason) override;
  bool nothing_at(const std::string& name) override;
  bool leads_to_folder(const std::string& name) override;
  /// The temporary is `name` + ".part" among the files until the sink's
  /// close renames it over `name` (and drops a link there).
  std::unique_ptr<ByteSink> create_replacement(const std::string& name,
                                               const std::string& like,
                                               std::string& reason) override;
  ByteSource& console_input() override { return console_input_; }
  ByteSink& console_output() override { return console_output_; }
  ByteSink& error_output() override { return error_output_; }

  int date_reads() const { return date_reads_; }

 private:
  class FileSink;
  class ReplacementSink;

  Date date_;
  std::optional<std::string> directory_;
  PathStyle style_;
  StringSource console_input_;
  StringSink console_output_;
  StringSink error_output_;

  std::map<std::string, std::string> files_;
  std::set<std::string> others_;
  std::set<std::string> links_;
  std::set<std::string> unreadable_;
  std::set<std::string> no_create_;
  std::set<std::string> no_remove_;
  std::set<std::string> folder_links_;
  std::size_t disk_space_ = 0;  // 0: no limit
  std::vector<std::string> temporaries_;
  std::vector<std::string> permissions_from_;
  std::set<std::pair<std::string, std::string>> same_;
  std::map<std::string, bool> closed_;  // created file -> closed
  std::vector<std::string> opened_;
  std::vector<std::string> removed_;
  std::vector<std::string> created_;
  int date_reads_ = 0;
};

}  // namespace exfor::testing
