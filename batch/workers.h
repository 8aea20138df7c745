// The pool of workers that converts the files of a plan.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "batch/batch.h"
#include "batch/plan.h"
#include "batch/reporter.h"
#include "platform/platform.h"

namespace exfor {

enum class Outcome { converted, skipped, failed };

/// Converts the jobs of a plan, each worker taking the next job in the
/// plan's order; a failure is reported and ends that file only.
class Workers {
 public:
  Workers(FileStore& files, Folders& folders, const BatchOptions& options,
          const Plan& plan, Date date, Reporter& reporter);

  /// Converts every job on `workers` threads; returns when all are done.
  void run(unsigned workers);

  std::size_t count(Outcome outcome) const {
    return counts_[static_cast<int>(outcome)];
  }
  /// The bytes read from the inputs.
  std::uint64_t bytes() const { return bytes_read_; }

 private:
  void work();
  Outcome convert(const Plan::Job& job);
  /// Makes the output folder of `job`, once for each folder.
  void make_output_folder(const Plan::Job& job);

  FileStore& files_;
  Folders& folders_;
  const BatchOptions& options_;
  const Plan& plan_;
  const Date date_;
  Reporter& reporter_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::uint64_t> bytes_read_{0};
  std::atomic<std::size_t> counts_[3] = {};    // by Outcome
  std::unique_ptr<std::atomic<bool>[]> made_;  // by folder: output folder made
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t finished_ = 0;
};

}  // namespace exfor
