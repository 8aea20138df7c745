// The batch: the plan, the workers and the summary.
#include "batch/batch.h"

#include <algorithm>
#include <string>
#include <thread>

#include "batch/plan.h"
#include "batch/reporter.h"
#include "batch/workers.h"
#include "record_io/failure.h"

namespace exfor {
namespace {

// The standard library may return 0 here when the number cannot be told; 1 then stands in, so that
// the worker count never starts from zero.
unsigned processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
}

}  // namespace

// Plans first, because the reporter needs the totals of the plan, then runs the workers, and reads
// their counts only after run() has returned.
int run_batch(const Platform& platform, const BatchOptions& options) {
  const Plan plan = make_plan(platform.files, platform.folders, options);
  // Settled once for the whole batch, so that a run that passes midnight still works with one
  // date.
  const Date date = options.date ? *options.date : platform.clock.local_date();

  const bool progress =
      !options.quiet && platform.streams.error_output_is_terminal();
  Reporter reporter(platform.streams, platform.files.path_style(), progress,
                    plan.order.size(), plan.total_bytes);
  // Refusals count as failures, so they are shown even in a quiet run; notices are not.
  for (const std::string& refusal : plan.refusals) reporter.error_line(refusal);
  if (!options.quiet) {
    for (const std::string& notice : plan.notices) reporter.error_line(notice);
  }

  const unsigned wanted = options.jobs > 0 ? options.jobs : processor_count();
  // No more workers than planned files, but at least one: 8 wanted for 3 files gives 3, and for an
  // empty plan 1.
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(
      wanted, std::max<std::size_t>(plan.order.size(), 1)));
  Workers pool(platform.files, platform.folders, options, plan, date, reporter);
  pool.run(workers);

  // Refused jobs are left out of plan.order, so the refusals are added here: 2 failed files and 1
  // refusal give 3.
  const std::size_t failed = pool.count(Outcome::failed) + plan.refusals.size();
  const std::string output_failure = reporter.output_failure();
  if (!output_failure.empty()) {
    reporter.error_line(Failure(FailureKind::write_error, "standard output",
                                with_reason("cannot write the list of "
                                            "converted files",
                                            output_failure))
                            .what());
  }
  if (!options.quiet) {
    reporter.error_line(
        summary(pool.count(Outcome::converted),
                pool.count(Outcome::skipped) + plan.notices.size(), failed,
                pool.bytes(), reporter.elapsed()));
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
  // A list that could not be written gives status 1 even when the summary says 0 failed, since it
  // is not counted in `failed`.
  return failed == 0 && output_failure.empty() ? 0 : 1;
}

}  // namespace exfor
