// CONV_MAIN: start-up, the conversion pass, and the one place where a
// failure becomes an error report and an exit status.
#include "driver/change_case.h"

#include <exception>
#include <optional>
#include <string>

#include "conversion/pass.h"
#include "driver/start_up.h"
#include "record_io/accession_check.h"
#include "record_io/console.h"
#include "record_io/failure.h"

namespace exfor {

int CONV_MAIN(const Platform& platform) {
  std::optional<Console> console;
  try {
    console.emplace(platform.streams.console_input(),
                    platform.streams.console_output());
    StartUp files = start_up(platform, *console);
    ConsoleEcho echo(*console);
    const PassReport report = run_conversion_pass(
        *files.input, *files.output, echo, files.ACC_NUM, files.date);
    console->flush();
    // On standard error only: the dialogue stays as it was, byte for byte.
    const AccessionCheck check =
        check_accession(files.ACC_NUM, report.first_record);
    if (check.warns()) {
      const std::string warning = error_report(
          accession_warning(files.input->name(), files.ACC_NUM, check),
          platform.files.path_style());
      platform.streams.error_output().write(warning.data(), warning.size());
    }
    return 0;
  } catch (const std::exception& failure) {
    // The dialogue so far comes before the report, when the console can
    // still be written.
    if (console) {
      try {
        console->flush();
      } catch (const std::exception&) {
      }
    }
    const std::string report =
        error_report(failure.what(), platform.files.path_style());
    platform.streams.error_output().write(report.data(), report.size());
    return 1;
  }
}

}  // namespace exfor
