// The batch: planning the jobs, the pool of workers, progress and summary.
#include "driver/batch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "driver/naming.h"
#include "driver/output_writing.h"
#include "driver/pass.h"
#include "record_io/console.h"
#include "record_io/failure.h"
#include "record_io/files.h"

namespace exfor {
namespace {

// Turns the paths named by the user into a list of jobs, converts them on several threads and
// reports the result. run_batch is the way in: Planner settles the names of the jobs and collects
// refusals before an output is written, then Batch lets its workers draw jobs by index while the
// calling thread redraws the progress line. Each job reads through a PeekedSource, whose first
// line decides between skipping and converting. The workers share one byte counter and one
// Reporter, whose lock keeps their lines apart. A refused or failed job does not stop the others,
// but it turns the exit status to 1.
constexpr std::string_view kLineEnd = "\r\n";

// --- Paths ------------------------------------------------------------------

bool is_separator(char c, PathStyle style) {
  return c == '/' || (style == PathStyle::windows && c == '\\');
}

char separator(PathStyle style) {
  return style == PathStyle::windows ? '\\' : '/';
}

std::string join(const std::string& folder, const std::string& name,
                 PathStyle style) {
  // Names found in the current folder are shown without "./" in front.
  if (folder.empty() || folder == ".") return name;
  // A separator is added only where none stands: "lib/" and "a.x4" give "lib/a.x4". After a drive
  // such as "C:" none may be added, since "C:a.x4" is a name in the current folder of that drive
  // and "C:\a.x4" one in its root.
  if (is_separator(folder.back(), style) ||
      (style == PathStyle::windows && folder.back() == ':')) {
    return folder + name;
  }
  return folder + separator(style) + name;
}

std::size_t file_name_start(const std::string& path, PathStyle style) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The last separator wins: in "lib/100/10090.x4" they stand at 3 and 7, so the name starts at
    // 8. A path that ends in a separator gives its own size, an empty name.
    if (is_separator(path[i], style)) start = i + 1;
  }
  // Without a separator a drive letter still belongs to the folder part: the name in "C:10090.x4"
  // starts at 2.
  if (style == PathStyle::windows && start == 0 && path.size() >= 2 &&
      path[1] == ':') {
    start = 2;
  }
  return start;
}

/// The part of the file name from its first "." on ("" when it has none).
std::string_view extension(const std::string& path, PathStyle style) {
  std::string_view name(path);
  // The folder part goes first, so that a dot in a folder name is not taken for the extension:
  // "lib.old/10090.x4.txt" gives ".x4.txt". The result points into `path` and must not outlive it.
  name.remove_prefix(file_name_start(path, style));
  const std::size_t dot = name.find('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

/// Output names are compared as the file system compares them.
std::string comparable(std::string name, PathStyle style) {
  if (style == PathStyle::windows) {
    // Only the letters A to Z are folded, and both separators become one: "OUT/10090.exf" and
    // "out\10090.EXF" compare equal. The result serves as a key, not as a name to open.
    for (char& c : name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c == '/') c = '\\';
    }
  }
  return name;
}

// --- Planning ---------------------------------------------------------------

struct Job {
  std::string input;
  std::string output;
  std::string ACC_NUM;
  // The size seen while planning; it feeds the estimate of the time left and does not limit what
  // is read.
  std::uint64_t size = 0;
};

// What planning hands to the run. A path ends up as jobs, as refusals or, for a folder without
// wanted files, as neither.
struct Plan {
  std::vector<Job> jobs;
  std::vector<std::string> refusals;  // error reports made before the start
};

// Builds the Plan without converting anything. It keeps references to the platform, the folders
// and the options, which must outlive it.
class Planner {
 public:
  Planner(Platform& platform, Folders& folders, const BatchOptions& options)
      : platform_(platform),
        folders_(folders),
        options_(options),
        style_(platform.path_style()),
        directory_(platform.current_directory()) {}

  // To be called once, since it moves the plan out. The check for shared outputs comes last
  // because two clashing jobs may stem from different paths of the command line.
  Plan make() {
    for (const std::string& path : options_.paths) {
      const FolderEntry entry = folders_.examine(path);
      switch (entry.kind) {
        case EntryKind::file:
          // This test meets only files named by the user; files found in a folder are chosen by
          // wanted() instead.
          if (extension(path, style_) == ".exf") {
            refuse(path, "an input file with the extension .exf is refused");
          } else {
            add(path, options_.output_dir, entry.size);
          }
          break;
        case EntryKind::folder:
          walk(path, options_.output_dir);
          break;
        case EntryKind::missing:
          refuse(path, "cannot find the file or folder");
          break;
        case EntryKind::other:
          refuse(path, "neither a file nor a folder");
          break;
      }
    }
    refuse_shared_outputs();
    return std::move(plan_);
  }

 private:
  void refuse(const std::string& file, const std::string& reason) {
    // The Failure is built for its text and not thrown, so planning goes on with the next path and
    // the user sees all refusals of the run.
    plan_.refusals.push_back(Failure(FailureKind::bad_name, file, reason).what());
  }

  /// Takes the wanted files of `folder` and walks its folders, in the order
  /// of their names; `mirror` is where its outputs go under -o.
  void walk(const std::string& folder, const std::string& mirror) {
    std::vector<FolderEntry> entries;
    std::string reason;
    if (!folders_.list(folder, entries, reason)) {
      // An unreadable folder costs only its own files; the walk goes on with its neighbours.
      plan_.refusals.push_back(
          Failure(FailureKind::read_error, folder,
                  "cannot read the folder (" + reason + ")")
              .what());
      return;
    }
    // Sorting makes the order of the jobs independent of the order in which the file system lists
    // a folder.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) {
                return a.name < b.name;
              });
    for (const FolderEntry& entry : entries) {
      // A hidden folder is passed over with everything below it. Hidden entries are dropped only
      // here, so one named on the command line is still taken.
      if (entry.hidden) continue;
      const std::string path = join(folder, entry.name, style_);
      if (entry.kind == EntryKind::folder) {
        // An empty mirror means "beside the input" and has to stay empty on the way down; joined
        // with a name it would become an output folder. With -o out, the folder lib/100 under lib
        // gets the mirror out/100.
        walk(path, mirror.empty() ? mirror : join(mirror, entry.name, style_));
      } else if (entry.kind == EntryKind::file && wanted(path)) {
        add(path, mirror, entry.size);
      }
    }
  }

  bool wanted(const std::string& path) const {
    const std::string_view ext = extension(path, style_);
    // The whole extension has to match one of the list exactly: "10090.x4.txt" has ".x4.txt" and
    // is not taken by ".txt".
    return std::find(options_.extensions.begin(), options_.extensions.end(),
                     ext) != options_.extensions.end();
  }

  /// Names the job as the dialogue names a typed file: the accession number
  /// from the input name, the output beside it or in `output_folder`.
  void add(const std::string& input, const std::string& output_folder,
           std::uint64_t size) {
    Job job;
    job.input = input;
    job.size = size;
    job.ACC_NUM = name_files(input, directory_, style_).ACC_NUM;
    if (job.ACC_NUM.empty()) {
      refuse(input,
             "fewer than five characters stand before the first \".\" of the "
             "input name");
      return;
    }
    // Under an output folder the input's own folder part is cut off first, because the mirror
    // already stands for it: lib/100/10090.x4 with the mirror out/100 goes into out/100, not into
    // out/100/lib/100.
    job.output =
        output_folder.empty()
            ? output_name_for(input)
            : join(output_folder,
                   output_name_for(input.substr(file_name_start(input, style_))),
                   style_);
    // Equal text settles the plain case; same_file is asked as well because one file can be
    // reached by differently spelled paths. Writing over the input would destroy what is being
    // read.
    if (job.output == input || platform_.same_file(input, job.output)) {
      refuse(input, "the output name would be the input file itself");
      return;
    }
    plan_.jobs.push_back(std::move(job));
  }

  /// Two inputs that would write one output are both refused, before
  /// anything is written, so that neither silently replaces the other.
  void refuse_shared_outputs() {
    std::map<std::string, std::size_t> writers;
    // The outputs are all counted before a job is judged. In a single pass the first job of a
    // clash would be kept: 10090.x4 and 10090.txt both want 10090.exf, the count becomes 2 and
    // both are refused.
    for (const Job& job : plan_.jobs) ++writers[comparable(job.output, style_)];
    std::vector<Job> kept;
    for (Job& job : plan_.jobs) {
      if (writers[comparable(job.output, style_)] > 1) {
        refuse(job.input, "another input would write the same output file " +
                              job.output);
      } else {
        kept.push_back(std::move(job));
      }
    }
    // The jobs that are left keep their order.
    plan_.jobs = std::move(kept);
  }

  Platform& platform_;
  Folders& folders_;
  const BatchOptions& options_;
  PathStyle style_;
  std::optional<std::string> directory_;
  Plan plan_;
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
    // One read may return less than a line, so reading goes on until a line feed is held. The
    // limit is tested before each read: with 4095 bytes held another 4096 may still come, so up to
    // 8191 can be kept.
    while (ahead_.find('\n') == std::string::npos &&
           ahead_status_ == IoStatus::ok && ahead_.size() < kMostAhead) {
      std::size_t count = 0;
      // The status is kept, not acted on: an error or end met here is handed on by read() once the
      // bytes before it are used up.
      ahead_status_ = source_->read(chunk, sizeof chunk, count);
      ahead_.append(chunk, count);
    }
    std::string_view line(ahead_);
    // Without a line feed find() gives npos, and substr() then takes all that was read. The view
    // points into `ahead_`, which read() leaves unchanged.
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    IoStatus status;
    // The bytes read ahead come first, in as many calls as the caller's buffer needs; only then is
    // the source itself read again.
    if (offset_ < ahead_.size()) {
      count = std::min(capacity, ahead_.size() - offset_);
      ahead_.copy(buffer, count, offset_);
      offset_ += count;
      status = IoStatus::ok;
    } else if (ahead_status_ != IoStatus::ok) {
      // The source already ended or failed while looking ahead, so it is not read again and its
      // status is repeated on each further call.
      count = 0;
      status = ahead_status_;
    } else {
      status = source_->read(buffer, capacity, count);
    }
    // Counted when handed on, not when read ahead, so that no byte counts twice.
    counter_ += count;
    return status;
  }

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
  // Reports success so that the writer does not take the dropped bytes for a write error.
  bool write(const char*, std::size_t) override { return true; }
  bool close() override { return true; }
};

// Stands in for the keyboard in the batch: a Console wants an input, but a worker has nobody to
// ask, so each read is at its end at once.
class NoInput : public ByteSource {
 public:
  IoStatus read(char*, std::size_t, std::size_t& count) override {
    count = 0;
    return IoStatus::end_of_file;
  }
};

// Only `failed` affects the exit status; a skipped file counts as a good result.
enum class Outcome { converted, skipped, failed };

// --- What the user is told ---------------------------------------------------

/// Lines on standard output and standard error from several workers, and
/// the progress line that they must not break into.
class Reporter {
 public:
  Reporter(Platform& platform, bool progress, std::size_t total,
           std::uint64_t total_bytes)
      : platform_(platform),
        progress_(progress),
        total_(total),
        total_bytes_(total_bytes),
        start_(std::chrono::steady_clock::now()) {}

  void error_line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The progress line is wiped before the message and not redrawn here; the next draw_progress
    // brings it back.
    clear_progress();
    write(platform_.error_output(), "change_case: " + text);
  }

  void output_line(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    write(platform_.console_output(), text);
  }

  void finished_one() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++done_;
  }

  /// Redraws the progress line with the bytes read so far.
  void draw_progress(std::uint64_t bytes) {
    if (!progress_) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // elapsed() takes no lock, and must not: it is called here with `mutex_` held, and a
    // std::mutex cannot be locked twice by one thread.
    const double seconds = elapsed();
    const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    char text[128];
    if (rate > 0 && bytes > 0) {
      // The subtraction is unsigned, so a file that grew after planning would wrap it round to a
      // huge number; the test gives 0 instead. With 100 of 300 MB read in 50 s the rate is 2 MB/s,
      // 200 MB are left, and the line says "1:40 left".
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
    // The carriage return is counted too: "\r3/10 files" makes 11, which is why clear_progress
    // blanks one column less.
    shown_ = std::max(shown_, line.size());
    platform_.error_output().write(line.data(), line.size());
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
    // Nothing is on the screen, so nothing is sent; without a progress line the error output gets
    // no stray blanks or carriage returns.
    if (shown_ == 0) return;
    std::string blank = "\r" + std::string(shown_ - 1, ' ') + "\r";
    platform_.error_output().write(blank.data(), blank.size());
    shown_ = 0;
  }

  // Takes no lock of its own: the callers hold `mutex_`. Text and line end go out in one write.
  static void write(ByteSink& sink, std::string text) {
    text += kLineEnd;
    sink.write(text.data(), text.size());
  }

  Platform& platform_;
  const bool progress_;
  const std::size_t total_;
  const std::uint64_t total_bytes_;
  const std::chrono::steady_clock::time_point start_;
  // Guards `done_` and `shown_` and keeps the output of several threads from mixing; the const
  // members above it are read without it.
  std::mutex mutex_;
  std::size_t done_ = 0;
  std::size_t shown_ = 0;  // columns of the progress line on the screen
};

// Runs the planned jobs. The references it is given must outlive it, and run() works once, since
// `next_` and `finished_` are not set back. count() takes no lock and is meant for the time after
// run(), when the workers have been joined.
class Batch {
 public:
  Batch(Platform& platform, Folders& folders, const BatchOptions& options,
        std::vector<Job> jobs, Date date, Reporter& reporter)
      : platform_(platform),
        folders_(folders),
        options_(options),
        jobs_(std::move(jobs)),
        date_(date),
        reporter_(reporter) {}

  /// Converts every job on `workers` threads; returns when all are done.
  void run(unsigned workers) {
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < workers; ++i) pool.emplace_back([this] { work(); });
    {
      // The progress line is drawn at once, then at most ten times a second.
      std::unique_lock<std::mutex> lock(mutex_);
      for (;;) {
        // Drawing happens without this lock, so that a slow terminal does not hold up workers that
        // want to record an outcome.
        lock.unlock();
        reporter_.draw_progress(bytes_read_);
        lock.lock();
        // Needed before the wait: the last job may have finished while the line was drawn, and its
        // notification would have been missed. It also ends the loop at once when there are no
        // jobs.
        if (finished_ == jobs_.size()) break;
        // A wake-up without cause or a timeout does no harm, as the count is tested again below.
        all_done_.wait_for(lock, std::chrono::milliseconds(100));
        if (finished_ == jobs_.size()) break;
      }
    }
    for (std::thread& worker : pool) worker.join();
    reporter_.end_progress();
  }

  std::size_t count(Outcome outcome) const {
    return static_cast<std::size_t>(
        std::count(outcomes_.begin(), outcomes_.end(), outcome));
  }
  std::uint64_t bytes() const { return bytes_read_; }

 private:
  void work() {
    for (;;) {
      // The atomic increment gives each index to one worker only. Short and long files even out,
      // because a worker takes the next job as soon as it is free.
      const std::size_t index = next_++;
      if (index >= jobs_.size()) return;
      const Outcome outcome = convert(index);
      reporter_.finished_one();
      std::lock_guard<std::mutex> lock(mutex_);
      outcomes_.push_back(outcome);
      // Counted under the lock that run() waits with, so the last worker's notification cannot
      // fall between its test and its wait.
      if (++finished_ == jobs_.size()) all_done_.notify_all();
    }
  }

  Outcome convert(std::size_t index) {
    const Job& job = jobs_[index];
    try {
      std::string reason;
      std::unique_ptr<ByteSource> opened =
          platform_.open_existing(job.input, reason);
      if (!opened) {
        throw Failure(FailureKind::open_failed, job.input,
                      "cannot open the input file (" + reason + ")");
      }
      auto source = std::make_unique<PeekedSource>(std::move(opened), bytes_read_);
      // The look at the first line comes before any output folder is made, so a skipped file
      // leaves no trace on the disk.
      if (!options_.force && in_new_conventions(source->first_line())) {
        if (!options_.quiet) {
          reporter_.error_line(
              "skipped, already in the new conventions (--force converts "
              "it): " + job.input);
        }
        return Outcome::skipped;
      }
      // The folder has to exist before write_output_file is called for a file in it.
      make_output_folder(job.output);
      InputFile input(std::move(source), job.input);
      // The index differs for each job of the run, so workers hand over different texts here even
      // when their outputs share a folder.
      write_output_file(platform_, folders_, job.output, std::to_string(index),
                        [&](OutputFile& output) {
                          DiscardingSink echo;
                          NoInput no_input;
                          Console console(no_input, echo);
                          run_conversion_pass(input, output, console,
                                              job.ACC_NUM, date_);
                        });
      if (options_.verbose) reporter_.output_line(job.input + " -> " + job.output);
      return Outcome::converted;
    } catch (const std::exception& failure) {
      // The failure ends this job alone. An exception that left the thread's function would end
      // the whole program through std::terminate.
      reporter_.error_line(failure.what());
      return Outcome::failed;
    }
  }

  void make_output_folder(const std::string& output) {
    if (options_.output_dir.empty()) return;
    const std::size_t start = file_name_start(output, platform_.path_style());
    if (start == 0) return;
    // Cuts the one separator before the name as well: in "out/100/10090.exf" the name starts at 8
    // and the folder is "out/100".
    const std::string folder = output.substr(0, start - 1);
    std::string reason;
    if (!folders_.make_folders(folder, reason)) {
      throw Failure(FailureKind::open_failed, folder,
                    "cannot make the output folder (" + reason + ")");
    }
  }

  Platform& platform_;
  Folders& folders_;
  const BatchOptions& options_;
  // Shared by all workers without a lock, which holds only as long as nothing changes it after
  // construction.
  const std::vector<Job> jobs_;
  const Date date_;
  Reporter& reporter_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::uint64_t> bytes_read_{0};
  // Guards `finished_` and `outcomes_` while the workers run.
  std::mutex mutex_;
  std::condition_variable all_done_;
  std::size_t finished_ = 0;
  std::vector<Outcome> outcomes_;
};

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
  // The length is tested first because a shorter line would pass too easily: with 25 columns the
  // date would be empty, and all_of is true for an empty range. A six-digit date fails, as it
  // cannot fill all eight columns with digits.
  if (first_line.size() < 33 || first_line.substr(0, 5) != "ENTRY") {
    return false;
  }
  const std::string_view date = first_line.substr(25, 8);  // columns 26-33
  return std::all_of(date.begin(), date.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

int run_batch(Platform& platform, Folders& folders,
              const BatchOptions& options) {
  Plan plan = Planner(platform, folders, options).make();
  // Taken once for the whole run, so that all outputs carry the same date even when the run passes
  // midnight.
  const Date date = options.date ? *options.date : platform.local_date();
  std::uint64_t total_bytes = 0;
  for (const Job& job : plan.jobs) total_bytes += job.size;

  // Redrawing with carriage returns makes sense only on a terminal; in a log file it would pile
  // up.
  const bool progress = !options.quiet && folders.error_output_is_terminal();
  Reporter reporter(platform, progress, plan.jobs.size(), total_bytes);
  for (const std::string& refusal : plan.refusals) reporter.error_line(refusal);

  const unsigned wanted =
      options.jobs > 0 ? options.jobs : folders.processor_count();
  // More threads than jobs would have nothing to do: 8 processors and 3 files give 3 workers. The
  // 1 keeps the upper bound from falling to zero when all paths were refused.
  const unsigned workers = static_cast<unsigned>(
      std::min<std::size_t>(wanted, std::max<std::size_t>(plan.jobs.size(), 1)));
  // The jobs are moved away here, so their number and total size had to be read before; the
  // refusals stay in the plan and are counted below.
  Batch batch(platform, folders, options, std::move(plan.jobs), date, reporter);
  batch.run(workers);

  // Refused paths count as failures: 2 refusals and 1 failed job are reported as "3 failed".
  const std::size_t failed = batch.count(Outcome::failed) + plan.refusals.size();
  if (!options.quiet) {
    reporter.error_line(summary(batch.count(Outcome::converted),
                                batch.count(Outcome::skipped), failed,
                                batch.bytes(), reporter.elapsed()));
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace exfor
