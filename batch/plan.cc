// Planning a batch: the walk, the shared outputs refused, the order.
#include "batch/plan.h"

#include <algorithm>
#include <utility>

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
    for (const std::string& path : options_.paths) {
      const PathInfo there = files_.inspect(path);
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
          walk(path, output_dir);
          break;
        case PathKind::missing:
        case PathKind::unknown:
          refuse(path, there.link ? "neither a file nor a folder"
                                  : "cannot find the file or folder");
          break;
        case PathKind::other:
          refuse(path, "neither a file nor a folder");
          break;
      }
    }
    refuse_shared_outputs();
    interleave_folders();
  }

 private:
  void refuse(const std::string& file, const std::string& reason) {
    plan_.refusals.push_back(
        Failure(FailureKind::bad_name, file, reason).what());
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
      if (entry.kind == PathKind::folder) {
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

  /// Two inputs that would write one output are both refused, before
  /// anything is written, so that neither silently replaces the other.
  void refuse_shared_outputs() {
    std::deque<Plan::Job>& jobs = plan_.jobs();
    std::vector<std::uint32_t> order(jobs.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Output names are compared as the file system compares them.
    const auto key = [&](std::uint32_t i) {
      return comparable(output_of(plan_, jobs[i], style_), style_);
    };
    std::sort(
        order.begin(), order.end(),
        [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
      if (key(order[i]) != key(order[i + 1])) continue;
      jobs[order[i]].refused = jobs[order[i + 1]].refused = true;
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
        for (; next < end && jobs[next].refused; ++next) {
        }
        if (next == end) continue;
        plan_.order.push_back(next++);
        more = true;
      }
    }
  }

  FileStore& files_;
  Folders& folders_;
  const BatchOptions& options_;
  PathStyle style_;
  Plan& plan_;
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
