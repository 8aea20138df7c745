// The batch: planning the jobs, the pool of workers, progress and summary.
#include "batch/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "record_io/conversion_files.h"
#include "record_io/naming.h"
#include "driver/pass.h"
#include "record_io/console.h"
#include "record_io/failure.h"
#include "record_io/files.h"
#include "record_io/line_writer.h"

namespace exfor {
namespace {

// Each worker holds one output piece while it converts a file: a smaller
// one than a single run's keeps many workers within their memory.
constexpr std::size_t kWorkerPiece = std::size_t{256} << 10;

// --- Paths ------------------------------------------------------------------

/// The part of the file name from its first "." on ("" when it has none).
std::string_view extension(std::string_view path, PathStyle style) {
  const std::size_t dot = first_dot(path, style);
  return dot == std::string_view::npos ? std::string_view() : path.substr(dot);
}

// --- Planning ---------------------------------------------------------------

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
  };

  std::uint32_t add_folder(std::string folder) {
    folders_.push_back(std::move(folder));
    return static_cast<std::uint32_t>(folders_.size() - 1);
  }
  const std::string& folder(std::uint32_t index) const { return folders_[index]; }

  void add_job(std::uint32_t folder, std::uint32_t output_folder,
               std::string_view name) {
    jobs_.push_back(Job{folder, output_folder,
                        static_cast<std::uint32_t>(names_.size())});
    names_.append(name);
    names_.push_back('\0');
  }

  std::deque<Job>& jobs() { return jobs_; }
  std::size_t size() const { return jobs_.size(); }
  const Job& job(std::size_t index) const { return jobs_[index]; }
  std::string_view name(const Job& job) const { return names_.c_str() + job.name; }

  std::size_t folder_count() const { return folders_.size(); }

  std::vector<std::string> refusals;  // error reports made before the start
  std::uint64_t total_bytes = 0;
  /// The jobs not refused, in the order the workers take them: a file of
  /// each folder in turn, so that workers seldom create files in one folder
  /// at the same moment (the system lets one at a time change a folder).
  std::vector<std::uint32_t> order;

 private:
  std::vector<std::string> folders_;
  std::string names_;       // each name ended by a code 0
  std::deque<Job> jobs_;    // a deque never copies what it holds to grow
};

std::string input_of(const Plan& plan, const Plan::Job& job, PathStyle style) {
  return join(plan.folder(job.folder), std::string(plan.name(job)), style);
}

/// The output name of `job` by the dialogue's rules: beside its input, or
/// in its output folder.
std::string output_of(const Plan& plan, const Plan::Job& job, PathStyle style) {
  if (job.output_folder == Plan::kBeside) {
    return output_name_for(input_of(plan, job, style), style);
  }
  return join(plan.folder(job.output_folder),
              output_name_for(plan.name(job), style), style);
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
    plan_.refusals.push_back(Failure(FailureKind::bad_name, file, reason).what());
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
                 : plan_.add_folder(join(plan_.folder(mirror), entry.name, style_)));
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
    std::sort(order.begin(), order.end(),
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
        for (; next < end && jobs[next].refused; ++next) {}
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

// --- One file ---------------------------------------------------------------

/// Hands on the bytes of a file, the first ones read ahead so that the first
/// line can be looked at before the pass starts; counts what it hands on.
class PeekedSource : public ByteSource {
 public:
  PeekedSource(std::unique_ptr<ByteSource> source,
               std::atomic<std::uint64_t>& counter)
      : source_(std::move(source)), counter_(counter) {}

  /// Reads until the first line feed, the end or an error, but no further
  /// than a few kilobytes: a longer first line is no ENTRY record anyway,
  /// and a file without line feeds must not be held in memory.
  std::string_view first_line() {
    constexpr std::size_t kMostAhead = 4096;
    char chunk[kMostAhead];
    while (ahead_.find('\n') == std::string::npos &&
           ahead_status_ == IoStatus::ok && ahead_.size() < kMostAhead) {
      std::size_t count = 0;
      ahead_status_ = source_->read(chunk, sizeof chunk, count);
      ahead_.append(chunk, count);
    }
    std::string_view line(ahead_);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    IoStatus status;
    if (offset_ < ahead_.size()) {
      count = std::min(capacity, ahead_.size() - offset_);
      ahead_.copy(buffer, count, offset_);
      offset_ += count;
      status = IoStatus::ok;
    } else if (ahead_status_ != IoStatus::ok) {
      count = 0;
      status = ahead_status_;
    } else {
      status = source_->read(buffer, capacity, count);
    }
    counter_ += count;
    return status;
  }

  std::string error_reason() const override { return source_->error_reason(); }

 private:
  std::unique_ptr<ByteSource> source_;
  std::atomic<std::uint64_t>& counter_;
  std::string ahead_;
  std::size_t offset_ = 0;
  IoStatus ahead_status_ = IoStatus::ok;
};

/// Takes everything and keeps nothing: the batch shows no echo.
class DiscardingSink : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
};

class NoInput : public ByteSource {
 public:
  IoStatus read(char*, std::size_t, std::size_t& count) override {
    count = 0;
    return IoStatus::end_of_file;
  }
};

enum class Outcome { converted, skipped, failed };

// --- What the user is told ---------------------------------------------------

/// Lines on standard output and standard error from several workers, and
/// the progress line that they must not break into.
class Reporter {
 public:
  Reporter(ConsoleStreams& streams, bool progress, std::size_t total,
           std::uint64_t total_bytes)
      : streams_(streams),
        progress_(progress),
        total_(total),
        total_bytes_(total_bytes),
        start_(std::chrono::steady_clock::now()) {}

  void error_line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_progress();
    const std::string line = error_report(text);
    streams_.error_output().write(line.data(), line.size());
  }

  void output_line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string line = text;
    line += kLineEnd;
    streams_.console_output().write(line.data(), line.size());
  }

  void finished_one() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
  }

  /// Redraws the progress line with the bytes read so far.
  void draw_progress(std::uint64_t bytes) {
    if (!progress_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const double seconds = elapsed();
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    char text[128];
    if (rate > 0 && bytes > 0) {
      const double left_bytes =
          total_bytes_ > bytes ? static_cast<double>(total_bytes_ - bytes) : 0;
      const long left = static_cast<long>(left_bytes / rate + 0.5);
      std::snprintf(text, sizeof text,
                    "%zu/%zu files, %.1f MB/s, %ld:%02ld left", done_, total_,
                    rate / 1e6, left / 60, left % 60);
    } else {
      std::snprintf(text, sizeof text, "%zu/%zu files", done_, total_);
    }
    std::string line = "\r";
    line += text;
    // Blanks over the rest of a longer earlier line.
    if (line.size() < shown_) line.append(shown_ - line.size(), ' ');
    shown_ = std::max(shown_, line.size());
    streams_.error_output().write(line.data(), line.size());
  }

  void end_progress() {
    std::lock_guard<std::mutex> lock(mutex_);
    clear_progress();
  }

  double elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() -
                                         start_)
        .count();
  }

 private:
  void clear_progress() {
    if (shown_ == 0) return;
    std::string blank = "\r" + std::string(shown_ - 1, ' ') + "\r";
    streams_.error_output().write(blank.data(), blank.size());
    shown_ = 0;
  }

  ConsoleStreams& streams_;
  const bool progress_;
  const std::size_t total_;
  const std::uint64_t total_bytes_;
  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::size_t done_ = 0;
  std::size_t shown_ = 0;  // columns of the progress line on the screen
};

class Batch {
 public:
  Batch(FileStore& files, Folders& folders, const BatchOptions& options,
        const Plan& plan, Date date, Reporter& reporter)
      : files_(files),
        folders_(folders),
        options_(options),
        plan_(plan),
        date_(date),
        reporter_(reporter),
        made_(new std::atomic<bool>[plan.folder_count()]()) {}

  /// Converts every job on `workers` threads; returns when all are done.
  void run(unsigned workers) {
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back([this] { work(); });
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

  std::size_t count(Outcome outcome) const {
    return counts_[static_cast<int>(outcome)];
  }
  std::uint64_t bytes() const { return bytes_read_; }

 private:
  void work() {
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

  Outcome convert(const Plan::Job& job) {
    const PathStyle style = files_.path_style();
    const std::string input_name = input_of(plan_, job, style);
    try {
      const std::string output_name = output_of(plan_, job, style);
      const std::string ACC_NUM = required_acc_num(input_name, style);
      auto source = std::make_unique<PeekedSource>(
          open_input(files_, input_name), bytes_read_);
      if (!options_.force && in_new_conventions(source->first_line())) {
        if (!options_.quiet) {
          reporter_.error_line(
              "skipped, already in the new conventions (--force converts "
              "it): " + input_name);
        }
        return Outcome::skipped;
      }
      make_output_folder(job);
      std::unique_ptr<OutputFile> output =
          create_output(files_, input_name, output_name, kWorkerPiece);
      InputFile input(std::move(source), input_name);
      DiscardingSink echo;
      NoInput no_input;
      Console console(no_input, echo);
      run_conversion_pass(input, *output, console, ACC_NUM, date_);
      if (options_.verbose) {
        reporter_.output_line(input_name + " -> " + output_name);
      }
      return Outcome::converted;
    } catch (const std::exception& failure) {
      reporter_.error_line(failure.what());
      return Outcome::failed;
    }
  }

  /// Makes the output folder of `job`, once for each folder.
  void make_output_folder(const Plan::Job& job) {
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

  FileStore& files_;
  Folders& folders_;
  const BatchOptions& options_;
  const Plan& plan_;
  const Date date_;
  Reporter& reporter_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::uint64_t> bytes_read_{0};
  std::atomic<std::size_t> counts_[3] = {};  // by Outcome
  std::unique_ptr<std::atomic<bool>[]> made_;  // by folder: output folder made
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t finished_ = 0;
};

unsigned processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

std::string summary(std::size_t converted, std::size_t skipped,
                    std::size_t failed, std::uint64_t bytes, double seconds) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%zu converted, %zu skipped, %zu failed; %.1f MB in %.2f s",
                converted, skipped, failed, static_cast<double>(bytes) / 1e6,
                seconds);
  return text;
}

}  // namespace

bool in_new_conventions(std::string_view first_line) {
  if (first_line.size() < 33 || first_line.substr(0, 5) != "ENTRY") {
    return false;
  }
  const std::string_view date = first_line.substr(25, 8);  // columns 26-33
  return std::all_of(date.begin(), date.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int run_batch(const Platform& platform, const BatchOptions& options) {
  Plan plan;
  Planner(platform.files, platform.folders, options, plan).make();
  const Date date = options.date ? *options.date : platform.clock.local_date();

  const bool progress =
      !options.quiet && platform.streams.error_output_is_terminal();
  Reporter reporter(platform.streams, progress, plan.order.size(),
                    plan.total_bytes);
  for (const std::string& refusal : plan.refusals) reporter.error_line(refusal);

  const unsigned wanted =
      options.jobs > 0 ? options.jobs : processor_count();
  const unsigned workers = static_cast<unsigned>(
      std::min<std::size_t>(wanted, std::max<std::size_t>(plan.order.size(), 1)));
  Batch batch(platform.files, platform.folders, options, plan, date, reporter);
  batch.run(workers);

  const std::size_t failed = batch.count(Outcome::failed) + plan.refusals.size();
  if (!options.quiet) {
    reporter.error_line(summary(batch.count(Outcome::converted),
                                batch.count(Outcome::skipped), failed,
                                batch.bytes(), reporter.elapsed()));
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace exfor
