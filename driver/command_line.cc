// The command line, parsed with CLI11.
#include "driver/command_line.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "driver/change_case.h"
#include "driver/version.h"
#include "record_io/failure.h"
#include "record_io/record.h"

namespace exfor {
namespace {

constexpr int kUsageError = 2;

/// A calendar date written YYYY-MM-DD; nullopt for anything else.
std::optional<Date> parse_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const std::int64_t year = digits_at(text, 1, 4);
  const std::int64_t month = digits_at(text, 6, 2);
  const std::int64_t day = digits_at(text, 9, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) {
    return std::nullopt;
  }
  return Date{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
              static_cast<std::int16_t>(day)};
}

void write_all(ByteSink& sink, const std::string& text) {
  sink.write(text.data(), text.size());
}

}  // namespace

int run_command_line(int argc, const char* const* argv,
                     const Platform& platform) {
  if (argc <= 1) return CONV_MAIN(platform);

  BatchOptions options;
  std::string extensions;
  std::string date;
  CLI::App app(
      "Converts EXFOR files from the old conventions (capitals, two-digit "
      "years, six-digit dates) to the new ones. Without arguments it asks for "
      "one file name on the console; with arguments it converts every file "
      "named and every .txt and .x4 file in the folders named.",
      "change_case");
  app.add_option("PATH", options.paths,
                 "Files to convert, and folders walked for files to convert");
  app.add_option("--ext", extensions,
                 "Extensions taken in folders, from the first \".\" of the "
                 "file name (default .txt,.x4)")
      ->type_name("LIST");
  app.add_option("-o,--output-dir", options.output_dir,
                 "Writes the outputs under DIR, mirroring the tree below "
                 "each folder named; a file named goes into DIR itself")
      ->type_name("DIR");
  app.add_option("--date", date,
                 "Conversion date YYYY-MM-DD written into every file "
                 "(default: today)")
      ->type_name("YYYY-MM-DD");
  app.add_option("-j,--jobs", options.jobs,
                 "Files converted at once (default: the number of processors)")
      ->type_name("N")
      ->check(CLI::Range(1u, 1024u));
  app.add_flag("--force", options.force,
               "Converts files already in the new conventions too");
  app.add_flag("-v,--verbose", options.verbose,
               "Prints INPUT -> OUTPUT for each converted file");
  app.add_flag("-q,--quiet", options.quiet,
               "No progress line, skip notices or summary; a count of "
               "skipped files");
  app.set_version_flag("--version", std::string(kVersion));
  app.footer(
      "Exit status: 0 every file converted or skipped, 1 a file failed (the "
      "others are converted), 2 usage error.");

  try {
    app.parse(argc, argv);
    // Checked here rather than by CLI11, which would report a missing PATH
    // before an unknown option that the user has mistyped.
    if (options.paths.empty()) throw CLI::RequiredError("PATH");
    if (app.count("--ext") > 0) {
      options.extensions.clear();
      std::istringstream list(extensions);
      for (std::string item; std::getline(list, item, ',');) {
        if (item.empty()) continue;
        options.extensions.push_back(item.front() == '.' ? item : "." + item);
      }
      if (options.extensions.empty()) {
        throw CLI::ValidationError("--ext", "no extension given");
      }
    }
    if (!date.empty()) {
      options.date = parse_date(date);
      if (!options.date) {
        throw CLI::ValidationError(
            "--date", "not a date of the form YYYY-MM-DD: " + date);
      }
    }
  } catch (const CLI::CallForHelp&) {
    write_all(platform.streams.console_output(), app.help());
    return 0;
  } catch (const CLI::CallForVersion&) {
    write_all(platform.streams.console_output(), std::string(kVersion) + "\n");
    return 0;
  } catch (const CLI::ParseError& error) {
    // CLI11's lines, ended as CLI11 ends them.
    write_all(platform.streams.error_output(),
              std::string(kReportPrefix) + error.what() +
                  "\nRun with --help for more information.\n");
    return kUsageError;
  }
  return run_batch(platform, options);
}

}  // namespace exfor
