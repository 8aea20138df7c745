// Planning a batch: the walk, the shared outputs refused, the order.
#include "batch/plan.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "record_io/conversion_files.h"
#include "record_io/failure.h"
#include "record_io/naming.h"

namespace exfor {
namespace {

/// The part of the file name from its first "." on ("" when it has none).
std::string_view extension(std::string_view path, PathStyle style) {
  const std::size_t dot = first_dot(path, style);
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

class Planner {
 public:
  Planner(FileStore& files, Folders& folders, const BatchOptions& options,
          Plan& plan)
      : files_(files),
        folders_(folders),
        options_(options),
        style_(files.path_style()),
        plan_(plan) {}

  void make() {
    const std::uint32_t output_dir =
        options_.output_dir.empty() ? Plan::kBeside
                                    : plan_.add_folder(options_.output_dir);
    // With several PATHs each folder goes below its own last name, as
    // "cp -r a b out" puts them, so that equal names in two folders meet
    // only where their whole paths below the folders are equal too.
    const bool own_names =
        output_dir != Plan::kBeside && options_.paths.size() > 1;
    for (const std::string& path : options_.paths) {
      const PathInfo there = files_.inspect(path);
      const auto mirror = [&] {
        if (!own_names) return output_dir;
        const std::string name = last_name(path);
        return name.empty()
                   ? output_dir
                   : plan_.add_folder(join(options_.output_dir, name, style_));
      };
      switch (there.kind) {
        case PathKind::file:
          if (extension(path, style_) == ".exf") {
            refuse(path, "an input file with the extension .exf is refused");
          } else {
            // The folder part keeps its separator, so that joining it to the
            // name gives the path as it was named.
            const std::size_t start = file_name_start(path, style_);
            add(plan_.add_folder(path.substr(0, start)), output_dir,
                path.substr(start), there.size);
          }
          break;
        case PathKind::folder:
          // A link to a folder too is walked when it is named; inside a
          // walk it is not followed, so that no walk runs in a loop.
          walk(path, mirror());
          break;
        case PathKind::missing:
          if (there.link) {
            // The dialogue's words for a name it cannot open.
            plan_.refusals.push_back(
                input_open_failure(path, "a link to nothing").what());
          } else {
            refuse(path, "cannot find the file or folder");
          }
          break;
        case PathKind::unknown:
          refuse(path, with_reason("cannot examine the file or folder",
                                   there.reason));
          break;
        case PathKind::other:
          plan_.refusals.push_back(
              input_open_failure(path, "not a regular file").what());
          break;
      }
    }
    drop_inputs_reached_again();
    refuse_shared_outputs();
    interleave_folders();
  }

 private:
  void refuse(const std::string& file, const std::string& reason) {
    plan_.refusals.push_back(
        Failure(FailureKind::bad_name, file, reason).what());
  }

  /// The last name of a folder named, without closing separators; for "."
  /// or "..", the last name of the folder they stand for. Empty for a root.
  std::string last_name(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && is_separator(trimmed.back(), style_)) {
      trimmed.pop_back();
    }
    std::string name = trimmed.substr(file_name_start(trimmed, style_));
    if (name == "." || name == ".." || name.empty()) {
      const std::string whole = folders_.canonical(trimmed);
      name = whole.substr(file_name_start(whole, style_));
    }
    if (style_ == PathStyle::windows && !name.empty() && name.back() == ':') {
      return {};
    }
    return name == "." || name == ".." || is_separator(name.back(), style_)
               ? std::string()
               : name;
  }

  /// Takes the wanted files of `folder` and walks its folders, in the order
  /// of their names; `mirror` is where its outputs go under -o.
  void walk(const std::string& folder, std::uint32_t mirror) {
    std::vector<FolderEntry> entries;
    std::string reason;
    if (!folders_.list(folder, entries, reason)) {
      plan_.refusals.push_back(
          Failure(FailureKind::read_error, folder,
                  with_reason("cannot read the folder", reason))
              .what());
      return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) {
                return a.name < b.name;
              });
    const std::uint32_t index = plan_.add_folder(folder);
    for (const FolderEntry& entry : entries) {
      if (entry.hidden) continue;
      if (entry.kind == PathKind::unknown) {
        // It may be a folder with a whole library below it: never silent.
        plan_.refusals.push_back(
            Failure(
                FailureKind::read_error, join(folder, entry.name, style_),
                with_reason("cannot examine the file or folder", entry.reason))
                .what());
      } else if (entry.kind == PathKind::other && !entry.reason.empty() &&
                 wanted(entry.name)) {
        plan_.notices.push_back("skipped, " + entry.reason + ": " +
                                join(folder, entry.name, style_));
      } else if (entry.kind == PathKind::folder) {
        walk(join(folder, entry.name, style_),
             mirror == Plan::kBeside
                 ? mirror
                 : plan_.add_folder(
                       join(plan_.folder(mirror), entry.name, style_)));
      } else if (entry.kind == PathKind::file && wanted(entry.name)) {
        add(index, mirror, entry.name, entry.size);
      }
    }
  }

  bool wanted(const std::string& name) const {
    const std::string_view ext = extension(name, style_);
    return std::find(options_.extensions.begin(), options_.extensions.end(),
                     ext) != options_.extensions.end();
  }

  void add(std::uint32_t folder, std::uint32_t output_folder,
           const std::string& name, std::uint64_t size) {
    plan_.add_job(folder, output_folder, name);
    plan_.total_bytes += size;
  }

  /// The folder of `index` as the system names it: one number for each
  /// folder, however its path was written.
  std::uint32_t identity(std::uint32_t index) {
    if (identities_.size() < plan_.folder_count()) {
      identities_.resize(plan_.folder_count(), kUnknown);
    }
    std::uint32_t& id = identities_[index];
    if (id == kUnknown) {
      const std::string whole =
          comparable(folders_.canonical(plan_.folder(index)), style_);
      id = known_folders_.emplace(whole, known_folders_.size()).first->second;
    }
    return id;
  }

  struct Key {
    std::uint32_t folder;  // identity()
    std::string name;      // as the file system compares it
    std::uint32_t job;
    bool operator<(const Key& other) const {
      return std::tie(folder, name, job) <
             std::tie(other.folder, other.name, other.job);
    }
    bool same_file(const Key& other) const {
      return folder == other.folder && name == other.name;
    }
  };

  /// The same input reached twice ("lib lib", "lib/10090.txt lib", a link
  /// to a folder beside the folder) is converted once, from where it was
  /// first reached.
  void drop_inputs_reached_again() {
    std::deque<Plan::Job>& jobs = plan_.jobs();
    std::vector<Key> keys;
    keys.reserve(jobs.size());
    for (std::uint32_t i = 0; i < jobs.size(); ++i) {
      keys.push_back(Key{identity(jobs[i].folder),
                         comparable(std::string(plan_.name(jobs[i])), style_),
                         i});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (keys[i].same_file(keys[i - 1])) jobs[keys[i].job].duplicate = true;
    }
  }

  /// Two inputs that would write one output are both refused, before
  /// anything is written, so that neither silently replaces the other.
  /// Outputs are compared by their folder as the system names it and their
  /// name, so that no spelling of a path ("./a", a link) escapes.
  void refuse_shared_outputs() {
    std::deque<Plan::Job>& jobs = plan_.jobs();
    std::vector<Key> keys;
    for (std::uint32_t i = 0; i < jobs.size(); ++i) {
      const Plan::Job& job = jobs[i];
      if (job.duplicate) continue;
      const std::uint32_t folder =
          job.output_folder == Plan::kBeside ? job.folder : job.output_folder;
      keys.push_back(
          Key{identity(folder),
              comparable(output_name_for(plan_.name(job), style_), style_), i});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 1; i < keys.size(); ++i) {
      if (!keys[i].same_file(keys[i - 1])) continue;
      jobs[keys[i].job].refused = jobs[keys[i - 1].job].refused = true;
    }
    for (const Plan::Job& job : jobs) {
      if (job.refused) {
        refuse(input_of(plan_, job, style_),
               "another input would write the same output file " +
                   output_of(plan_, job, style_));
      }
    }
  }

  /// Fills plan_.order: the first file of each folder, then the second of
  /// each, and so on (the jobs of a folder stand together).
  void interleave_folders() {
    const std::deque<Plan::Job>& jobs = plan_.jobs();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // [begin, end)
    for (std::uint32_t i = 0; i < jobs.size(); ++i) {
      if (runs.empty() || jobs[i].folder != jobs[i - 1].folder) {
        runs.emplace_back(i, i);
      }
      ++runs.back().second;
    }
    for (bool more = true; more;) {
      more = false;
      for (auto& [next, end] : runs) {
        for (; next < end && (jobs[next].refused || jobs[next].duplicate);
             ++next) {
        }
        if (next == end) continue;
        plan_.order.push_back(next++);
        more = true;
      }
    }
  }

  static constexpr std::uint32_t kUnknown = UINT32_MAX;

  FileStore& files_;
  Folders& folders_;
  const BatchOptions& options_;
  PathStyle style_;
  Plan& plan_;
  std::vector<std::uint32_t> identities_;  // by folder index
  std::unordered_map<std::string, std::uint32_t> known_folders_;
};

}  // namespace

std::string input_of(const Plan& plan, const Plan::Job& job, PathStyle style) {
  return join(plan.folder(job.folder), std::string(plan.name(job)), style);
}

std::string output_of(const Plan& plan, const Plan::Job& job, PathStyle style) {
  if (job.output_folder == Plan::kBeside) {
    return output_name_for(input_of(plan, job, style), style);
  }
  return join(plan.folder(job.output_folder),
              output_name_for(plan.name(job), style), style);
}

Plan make_plan(FileStore& files, Folders& folders,
               const BatchOptions& options) {
  Plan plan;
  Planner(files, folders, options, plan).make();
  return plan;
}

}  // namespace exfor
