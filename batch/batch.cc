// The batch: the plan, the workers and the summary.
#include "batch/batch.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "batch/plan.h"
#include "batch/reporter.h"
#include "batch/review.h"
#include "batch/workers.h"
#include "record_io/failure.h"

namespace exfor {
namespace {

unsigned processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

/// Where the review list goes: standard output, or a file that replaces the
/// one of that name only once it is complete.
class ReviewOutput {
 public:
  /// Opens the output of `name` ("-": standard output); false, with the
  /// error report in `report`, when it cannot be created.
  bool open(const Platform& platform, const std::string& name,
            std::string& report) {
    name_ = name;
    if (name == "-") {
      sink_ = &platform.streams.console_output();
      return true;
    }
    std::string reason;
    file_ = platform.files.create_replacement(name, name, reason);
    if (!file_) {
      report = Failure(FailureKind::open_failed, name,
                       with_reason("cannot create the review list", reason))
                   .what();
      return false;
    }
    sink_ = file_.get();
    return true;
  }

  /// Writes the list with `line_end`; false, with the report, on failure.
  bool write(ReviewList& list, std::string_view line_end, std::string& report) {
    if (list.write(*sink_, line_end) && (!file_ || file_->close())) return true;
    report = Failure(FailureKind::write_error, name_,
                     with_reason("cannot write the review list",
                                 sink_->error_reason()))
                 .what();
    return false;
  }

 private:
  std::string name_;
  std::unique_ptr<ByteSink> file_;
  ByteSink* sink_ = nullptr;
};

}  // namespace

int run_batch(const Platform& platform, const BatchOptions& options) {
  // The review list is opened first: a run whose findings could not be
  // kept is not started.
  ReviewOutput review_output;
  ReviewList review;
  if (options.review) {
    std::string report;
    if (!review_output.open(platform, *options.review, report)) {
      Reporter(platform.streams, platform.files.path_style(), false, 0, 0)
          .error_line(report);
      return 1;
    }
  }
  const Plan plan = make_plan(platform.files, platform.folders, options);
  const Date date = options.date ? *options.date : platform.clock.local_date();

  const bool progress =
      !options.quiet && platform.streams.error_output_is_terminal();
  Reporter reporter(platform.streams, platform.files.path_style(), progress,
                    plan.order.size(), plan.total_bytes);
  for (const std::string& refusal : plan.refusals) reporter.error_line(refusal);
  if (!options.quiet) {
    for (const std::string& notice : plan.notices) reporter.error_line(notice);
  }

  const unsigned wanted = options.jobs > 0 ? options.jobs : processor_count();
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(
      wanted, std::max<std::size_t>(plan.order.size(), 1)));
  Workers pool(platform.files, platform.folders, options, plan, date, reporter,
               options.review ? &review : nullptr);
  pool.run(workers);

  const std::size_t failed = pool.count(Outcome::failed) + plan.refusals.size();
  const std::string output_failure = reporter.output_failure();
  if (!output_failure.empty()) {
    reporter.error_line(Failure(FailureKind::write_error, "standard output",
                                with_reason("cannot write the list of "
                                            "converted files",
                                            output_failure))
                            .what());
  }
  bool review_failed = false;
  if (options.review) {
    std::string report;
    if (!review_output.write(review, own_line_end(platform.files.path_style()),
                             report)) {
      reporter.error_line(report);
      review_failed = true;
    }
  }
  if (!options.quiet) {
    reporter.error_line(
        summary(pool.count(Outcome::converted),
                pool.count(Outcome::skipped) + plan.notices.size(), failed,
                pool.bytes(), reporter.elapsed(), options.check));
  } else {
    // Without their notices, skipped files are still never passed over
    // unsaid.
    const std::size_t skipped = pool.count(Outcome::skipped);
    if (skipped > 0) {
      reporter.error_line(std::to_string(skipped) +
                          (skipped == 1 ? " file" : " files") +
                          " skipped, already in the new conventions (--force "
                          "converts them)");
    }
    if (!plan.notices.empty()) {
      reporter.error_line(std::to_string(plan.notices.size()) +
                          (plan.notices.size() == 1 ? " entry" : " entries") +
                          " skipped, no file to convert (a link to nothing, a "
                          "FIFO, a device)");
    }
  }
  if (review_failed || !output_failure.empty()) return 1;
  if (options.check && pool.count(Outcome::converted) > 0) return 1;
  return failed == 0 ? 0 : 1;
}

}  // namespace exfor
