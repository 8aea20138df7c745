// The batch: the plan, the workers and the summary.
#include "batch/batch.h"

#include <algorithm>
#include <thread>

#include "batch/plan.h"
#include "batch/reporter.h"
#include "batch/workers.h"

namespace exfor {
namespace {

unsigned processor_count() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : count;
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

int run_batch(const Platform& platform, const BatchOptions& options,
              const ConvertFile& convert) {
  const Plan plan = make_plan(platform.files, platform.folders, options);
  const Date date = options.date ? *options.date : platform.clock.local_date();

  const bool progress =
      !options.quiet && platform.streams.error_output_is_terminal();
  Reporter reporter(platform.streams, progress, plan.order.size(),
                    plan.total_bytes);
  for (const std::string& refusal : plan.refusals) reporter.error_line(refusal);

  const unsigned wanted = options.jobs > 0 ? options.jobs : processor_count();
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(
      wanted, std::max<std::size_t>(plan.order.size(), 1)));
  Workers pool(platform.files, platform.folders, options, plan, date, convert,
               reporter);
  pool.run(workers);

  const std::size_t failed = pool.count(Outcome::failed) + plan.refusals.size();
  if (!options.quiet) {
    reporter.error_line(summary(pool.count(Outcome::converted),
                                pool.count(Outcome::skipped), failed,
                                pool.bytes(), reporter.elapsed()));
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace exfor
