// The plan of a batch: which files are converted into which outputs, in
// which order, and what is refused before anything is written. Made from the
// file store and the folder walk alone, so it is tested in-process.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch.h"
#include "platform/platform.h"

namespace exfor {

/// The files of a run, kept small: a library of tens of thousands of files
/// must be planned within the memory of a conversion or two. Folders are
/// stored once; a file is its folder, its output folder and its name.
class Plan {
 public:
  static constexpr std::uint32_t kBeside = UINT32_MAX;  // output beside input

  struct Job {
    std::uint32_t folder;         // index in folders_
    std::uint32_t output_folder;  // index in folders_, or kBeside
    std::uint32_t name;           // offset in names_
    bool refused = false;
    bool duplicate = false;  // the same input reached again: converted once
  };

  std::uint32_t add_folder(std::string folder) {
    folders_.push_back(std::move(folder));
    return static_cast<std::uint32_t>(folders_.size() - 1);
  }
  const std::string& folder(std::uint32_t index) const {
    return folders_[index];
  }

  void add_job(std::uint32_t folder, std::uint32_t output_folder,
               std::string_view name) {
    jobs_.push_back(
        Job{folder, output_folder, static_cast<std::uint32_t>(names_.size())});
    names_.append(name);
    names_.push_back('\0');
  }

  std::deque<Job>& jobs() { return jobs_; }
  std::size_t size() const { return jobs_.size(); }
  const Job& job(std::size_t index) const { return jobs_[index]; }
  std::string_view name(const Job& job) const {
    return names_.c_str() + job.name;
  }

  std::size_t folder_count() const { return folders_.size(); }

  std::vector<std::string> refusals;  // error reports made before the start
  std::vector<std::string> notices;   // entries skipped, with the reason
  std::uint64_t total_bytes = 0;
  /// The jobs neither refused nor reached again, in the order the workers take
  /// them: a file of each folder in turn, so that workers seldom create files
  /// in one folder at the same moment (the system lets one at a time change a
  /// folder).
  std::vector<std::uint32_t> order;

 private:
  std::vector<std::string> folders_;
  std::string names_;     // each name ended by a code 0
  std::deque<Job> jobs_;  // a deque never copies what it holds to grow
};

/// The input name of `job`, as it was named or found.
std::string input_of(const Plan& plan, const Plan::Job& job, PathStyle style);

/// The output name of `job` by the dialogue's rules: beside its input, or
/// in its output folder.
std::string output_of(const Plan& plan, const Plan::Job& job, PathStyle style);

/// Plans the files that `options` names: every file named, and the wanted
/// files below every folder named, each input once however it was reached,
/// with the refusals of what cannot be converted (two inputs for one output,
/// a named .exf file, a missing path, a folder that cannot be read, an entry
/// that cannot be examined) and the notices of entries that match but are
/// no files (a link to nothing, a FIFO). With -o and several PATHs each
/// folder is mirrored below its own last name.
Plan make_plan(FileStore& files, Folders& folders, const BatchOptions& options);

}  // namespace exfor
