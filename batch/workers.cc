// The pool of workers: one file at a time each, until the plan is done.
#include "batch/workers.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "batch/new_conventions.h"
#include "batch/peeked_source.h"
#include "conversion/pass.h"
#include "record_io/accession_check.h"
#include "record_io/conversion_files.h"
#include "record_io/failure.h"
#include "record_io/files.h"

namespace exfor {
namespace {

// Each worker holds one output piece while it converts a file: a smaller
// one than a single run's keeps many workers within their memory.
constexpr std::size_t kWorkerPiece = std::size_t{256} << 10;

/// The batch shows no echo.
class NoEcho final : public EchoSink {
 public:
  void echo(const Record&) override {}
};

}  // namespace

Workers::Workers(FileStore& files, Folders& folders,
                 const BatchOptions& options, const Plan& plan, Date date,
                 Reporter& reporter)
    : files_(files),
      folders_(folders),
      options_(options),
      plan_(plan),
      date_(date),
      reporter_(reporter),
      made_(new std::atomic<bool>[plan.folder_count()]()) {}

void Workers::run(unsigned workers) {
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < workers; ++i) {
    try {
      pool.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // The system allows no more threads (a process limit): the ones
      // started do the work, or this thread alone.
      break;
    }
  }
  if (pool.empty()) work();
  {
    // The progress line is drawn at once, then at most ten times a second.
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      lock.unlock();
      reporter_.draw_progress(bytes_read_);
      lock.lock();
      if (finished_ == plan_.order.size()) break;
      all_done_.wait_for(lock, std::chrono::milliseconds(100));
      if (finished_ == plan_.order.size()) break;
    }
  }
  for (std::thread& worker : pool) worker.join();
  reporter_.end_progress();
}

void Workers::work() {
  for (;;) {
    const std::size_t index = next_++;
    if (index >= plan_.order.size()) return;
    const Outcome outcome = convert(plan_.job(plan_.order[index]));
    reporter_.finished_one();
    ++counts_[static_cast<int>(outcome)];
    std::lock_guard<std::mutex> lock(mutex_);
    if (++finished_ == plan_.order.size()) all_done_.notify_all();
  }
}

Outcome Workers::convert(const Plan::Job& job) {
  const PathStyle style = files_.path_style();
  const std::string input_name = input_of(plan_, job, style);
  try {
    const std::string output_name = output_of(plan_, job, style);
    const std::string ACC_NUM = required_acc_num(input_name, style);
    auto source = std::make_unique<PeekedSource>(open_input(files_, input_name),
                                                 bytes_read_);
    if (!options_.force) {
      const NewConventionsVerdict verdict = source->judge_new_conventions();
      if (verdict.is_new()) {
        if (!options_.quiet) {
          reporter_.error_line("skipped, already in the new conventions (" +
                               new_conventions_reason(verdict) +
                               "; --force converts it): " + input_name);
        }
        return Outcome::skipped;
      }
    }
    make_output_folder(job);
    std::unique_ptr<OutputFile> output =
        create_output(files_, input_name, output_name, kWorkerPiece);
    InputFile input(std::move(source), input_name);
    NoEcho no_echo;
    const PassReport report = run_conversion_pass(
        input, *output, no_echo, ACC_NUM, date_, options_.word_forms.get());
    if (options_.verbose) {
      reporter_.output_line(input_name + " -> " + output_name);
    }
    // A warning names a converted file whose accession number may be
    // wrong; it is kept under -q, as failures are.
    const AccessionCheck check = check_accession(ACC_NUM, report.first_record);
    if (check.warns()) {
      reporter_.error_line(accession_warning(input_name, ACC_NUM, check));
    }
    return Outcome::converted;
  } catch (const std::exception& failure) {
    reporter_.error_line(failure.what());
    return Outcome::failed;
  }
}

void Workers::make_output_folder(const Plan::Job& job) {
  if (job.output_folder == Plan::kBeside || made_[job.output_folder]) return;
  const std::string& folder = plan_.folder(job.output_folder);
  std::string reason;
  // Another worker making the same folder at the same moment is no
  // failure: make_folders takes a folder that exists.
  if (!folders_.make_folders(folder, reason)) {
    throw Failure(FailureKind::open_failed, folder,
                  with_reason("cannot make the output folder", reason));
  }
  made_[job.output_folder] = true;
}

}  // namespace exfor
