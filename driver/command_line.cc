// The command line, parsed with CLI11.
#include "driver/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <sstream>
#include <string>

#include "batch/batch.h"
#include "driver/change_case.h"
#include "driver/version.h"
#include "driver/word_forms_file.h"
#include "record_io/failure.h"
#include "record_io/record.h"

namespace exfor {
namespace {

// Reads the command line and decides what the program does: without arguments it starts the
// dialogue, otherwise it fills a BatchOptions and runs the batch. CLI11 splits the arguments into
// flags and texts, and take_values then checks the texts with the stricter parsers here. Help,
// version and usage errors all arrive as exceptions in run_command_line, which alone turns them
// into output and an exit status. Everything is checked before the batch starts, so a usage error
// leaves no file converted.
constexpr int kUsageError = 2;

/// A calendar date written YYYY-MM-DD; nullopt for anything else.
std::optional<Date> parse_date(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    return std::nullopt;
  // Columns count from 1: in "2026-12-30" the year stands at 1, the month at 6 and the day at 9. A
  // negative result marks a field that could not be read.
  const std::int64_t year = digits_at(text, 1, 4);
  const std::int64_t month = digits_at(text, 6, 2);
  const std::int64_t day = digits_at(text, 9, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  // February has 29 here so that the table lets a leap day pass; the separate test below refuses
  // it in other years.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30,
                                  31, 31, 30, 31, 30, 31};
  // By the Gregorian rule 2024 and 2000 are leap years, 1900 and 2023 are not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The order matters: the month is known to be 1 to 12 before it is used as an index, since a
  // month of 0 or 13 would read outside the table.
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] || (month == 2 && day == 29 && !leap)) {
    return std::nullopt;
  }
  return Date{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
              static_cast<std::int16_t>(day)};
}

/// A whole number written in decimal digits only (no sign, no "0x", no
/// octal reading of a leading 0); nullopt outside 1 to 1024.
std::optional<unsigned> parse_jobs(const std::string& text) {
  // Four digits hold the largest allowed number and keep the sum below from overflowing. Leading
  // zeros count as length: "0008" is 8, "00008" is refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > 1024) return std::nullopt;
  return value;
}

/// `path` without the separators at its end (a root keeps its own).
std::string without_closing_separators(std::string path, PathStyle style) {
  while (path.size() > 1 && is_separator(path.back(), style)) path.pop_back();
  return path;
}

/// Why `dir` can never be the output folder: a name on its way, or the name
/// itself, is taken by something that is not a folder. Empty when it is a
/// folder, can be made, or cannot be examined (making it then says why).
std::string why_no_folder(FileStore& files, const std::string& dir) {
  const PathStyle style = files.path_style();
  // Climbs from the wanted folder towards its root until something exists. If "out/a/b" and
  // "out/a" do not exist and "out" is a file, the answer is "out is not a folder".
  std::string name = without_closing_separators(dir, style);
  for (;;) {
    const PathInfo there = files.inspect(name);
    // A folder here means that the missing ones below it can still be made.
    if (there.leads_to_folder()) return {};
    if (!there.nothing()) {
      // The message gives the name only when it differs from the one the user typed, which the
      // caller adds itself.
      return name == without_closing_separators(dir, style)
                 ? "it is not a folder"
                 : name + " is not a folder";
    }
    const std::size_t start = file_name_start(name, style);
    // No folder part is left, so the name lies in the current folder and nothing stands in its
    // way.
    if (start == 0) return {};
    // Removes the separators again, so that the next round looks at the folder's own name: "out/a"
    // gives "out/" and then "out".
    name = without_closing_separators(name.substr(0, start), style);
    if (style == PathStyle::windows && !name.empty() && name.back() == ':') {
      return {};  // a drive
    }
  }
}

// Kept to 80 columns; the options are described in the README and the
// manual page at length.
constexpr char kHelp[] =
    "Usage: change_case [OPTIONS] PATH...\n"
    "       change_case          (asks for one file name on the console)\n"
    "\n"
    "Converts EXFOR files from the old conventions (capitals, two-digit "
    "years,\n"
    "six-digit dates) to the new ones. Each PATH is a file to convert or a "
    "folder\n"
    "walked for its .txt and .x4 files; each output is written beside its "
    "input,\n"
    "with the extension .exf.\n"
    "\n"
    "Options:\n"
    "  -o, --output-dir DIR   Write the outputs under DIR, mirroring each "
    "folder\n"
    "                         named (below its own last name when more than "
    "one\n"
    "                         PATH is named); a file named goes into DIR "
    "itself\n"
    "      --ext LIST         Extensions taken in folders, from the first "
    "\".\" of\n"
    "                         the file name (default .txt,.x4)\n"
    "      --date YYYY-MM-DD  Conversion date written into every file "
    "(default:\n"
    "                         today)\n"
    "  -j, --jobs N           Files converted at once, 1 to 1024 (default: "
    "the\n"
    "                         number of processors)\n"
    "      --force            Convert files already in the new conventions "
    "too\n"
    "      --word-forms       Write the words of the free text that the table "
    "of\n"
    "                         word forms holds in their forms (EXFOR, "
    "Legendre)\n"
    "      --word-forms-file FILE\n"
    "                         Add the forms of FILE, one a line; they win "
    "over the\n"
    "                         table (implies --word-forms)\n"
    "  -v, --verbose          Print INPUT -> OUTPUT for each converted file\n"
    "  -q, --quiet            No progress line, skip notices or summary; a "
    "count of\n"
    "                         skipped files\n"
    "      --check            Convert in memory and write nothing; print "
    "\"would\n"
    "                         convert INPUT -> OUTPUT\" for each file that "
    "would be\n"
    "                         converted\n"
    "      --review FILE      Write the places to look at into FILE (- for "
    "standard\n"
    "                         output), one INPUT:LINE: KIND: message line "
    "each;\n"
    "                         warnings and skip notices go there instead\n"
    "  -h, --help             Show this text\n"
    "      --version          Show the version\n"
    "\n"
    "Exit status: 0 every file converted or skipped, 1 a file failed (the "
    "others\n"
    "are converted), 2 usage error. With --check: 0 no file would be "
    "converted,\n"
    "1 a file would be converted or failed.\n"
    "\n"
    "Examples:\n"
    "  change_case exforall        # each .exf file beside its input\n"
    "  change_case -o out lib/*    # lib/100/10090.x4 gives "
    "out/100/10090.exf\n"
    "  change_case --date 2026-12-30 -v 10090.x4 30999.txt\n";

/// `text` written with "\n" as line end, in the platform's line end.
void write_lines(ByteSink& sink, std::string_view text, PathStyle style) {
  // Collected first and written in one call, so the text reaches the sink as a whole.
  std::string lines;
  for (char c : text) {
    if (c == '\n') {
      lines += own_line_end(style);
    } else {
      lines += c;
    }
  }
  sink.write(lines.data(), lines.size());
}

/// What the options give as text, before it is read into BatchOptions.
struct OptionTexts {
  std::string extensions;
  std::string date;
  // Kept as text so that parse_jobs decides: it refuses "+4" and "0x10", which a general
  // conversion to a number might take.
  std::string jobs;
  bool word_forms = false;
  std::string word_forms_file;
};

/// Reads the options' texts into `options`, or throws the usage error that
/// names the first bad one.
void take_values(const CLI::App& app, const OptionTexts& texts,
                 FileStore& files, BatchOptions& options) {
  // Checked here rather than by CLI11, which would report a missing PATH
  // before an unknown option that the user has mistyped.
  if (options.paths.empty()) throw CLI::RequiredError("PATH");
  // Asks whether the option was given, not whether its text is empty: without --ext the default
  // list stays, with it the list is replaced, not extended.
  if (app.count("--ext") > 0) {
    options.extensions.clear();
    std::istringstream list(texts.extensions);
    for (std::string item; std::getline(list, item, ',');) {
      // Empty items are dropped and a missing dot is added: "txt,,.x4" gives ".txt" and ".x4". A
      // list of commas alone leaves nothing and is refused below, since no file in a folder could
      // match.
      if (item.empty()) continue;
      options.extensions.push_back(item.front() == '.' ? item : "." + item);
    }
    if (options.extensions.empty()) {
      throw CLI::ValidationError("--ext", "no extension given");
    }
  }
  // The option is optional twice over: absent it holds no value, while an empty text means it was
  // given without a usable name.
  if (options.review && options.review->empty()) {
    throw CLI::ValidationError("--review", "no file name given");
  }
  if (app.count("--date") > 0) {
    options.date = parse_date(texts.date);
    if (!options.date) {
      throw CLI::ValidationError(
          "--date",
          "not a date of the form YYYY-MM-DD: \"" + texts.date + "\"");
    }
  }
  if (app.count("--jobs") > 0) {
    const std::optional<unsigned> count = parse_jobs(texts.jobs);
    if (!count) {
      throw CLI::ValidationError(
          "--jobs", "not a whole number from 1 to 1024 in decimal digits: \"" +
                        texts.jobs + "\"");
    }
    options.jobs = *count;
  }
  // Has to be refused here, because run_command_line takes an empty text to mean that no file was
  // named and would go on without a word.
  if (app.count("--word-forms-file") > 0 && texts.word_forms_file.empty()) {
    throw CLI::ValidationError("--word-forms-file", "an empty name is no file");
  }
  if (app.count("--output-dir") > 0) {
    // An empty output_dir means "beside the input" to the batch, so an empty name given by the
    // user must not get through.
    if (options.output_dir.empty()) {
      throw CLI::ValidationError("--output-dir", "an empty name is no folder");
    }
    // Found out now, once, instead of as a failure of each file when its folder is to be made.
    const std::string why = why_no_folder(files, options.output_dir);
    if (!why.empty()) {
      throw CLI::ValidationError(
          "--output-dir",
          "cannot be the output folder, " + why + ": " + options.output_dir);
    }
  }
}

}  // namespace

int run_command_line(int argc, const char* const* argv,
                     const Platform& platform) {
  if (argc <= 1) return CONV_MAIN(platform);

  const PathStyle style = platform.files.path_style();
  BatchOptions options;
  OptionTexts texts;
  // The help text is kHelp; CLI11 only parses.
  CLI::App app("", "change_case");
  // CLI11 keeps references to these variables and fills them in parse(), so `options` and `texts`
  // must live as long as `app` is used.
  app.add_option("PATH", options.paths);
  app.add_option("--ext", texts.extensions);
  app.add_option("-o,--output-dir", options.output_dir);
  app.add_option("--date", texts.date);
  app.add_option("-j,--jobs", texts.jobs);
  app.add_flag("--force", options.force);
  app.add_flag("--word-forms", texts.word_forms);
  app.add_option("--word-forms-file", texts.word_forms_file);
  app.add_flag("-v,--verbose", options.verbose);
  app.add_flag("-q,--quiet", options.quiet);
  app.add_flag("--check", options.check);
  app.add_option("--review", options.review);
  // Makes parse() throw CallForVersion; --help needs no line here, as CLI11 adds that flag itself.
  app.set_version_flag("--version", std::string(kVersion));

  try {
    app.parse(argc, argv);
    // Inside the same try block, so that the usage errors it throws are reported just like those
    // of CLI11.
    take_values(app, texts, platform.files, options);
  } catch (const CLI::CallForHelp&) {
    // This handler and the next have to stand before the one for ParseError, from which both
    // exceptions derive; after it, --help would end as a usage error.
    write_lines(platform.streams.console_output(), kHelp, style);
    return 0;
  } catch (const CLI::CallForVersion&) {
    write_lines(platform.streams.console_output(), std::string(kVersion) + "\n",
                style);
    return 0;
  } catch (const CLI::ParseError& error) {
    write_lines(platform.streams.error_output(),
                std::string(kReportPrefix) + error.what() +
                    "\nRun with --help for more information.\n",
                style);
    return kUsageError;
  }
  // A file name alone is enough, so --word-forms-file implies --word-forms. With the flag alone
  // the name passed on is empty.
  if (texts.word_forms || !texts.word_forms_file.empty()) {
    try {
      options.word_forms =
          read_word_forms(platform.files, texts.word_forms_file);
    } catch (const Failure& failure) {
      const std::string line = error_report(failure.what(), style);
      platform.streams.error_output().write(line.data(), line.size());
      // A file of word forms that cannot be used counts as a usage error: status 2, before the
      // batch has touched a file.
      return kUsageError;
    }
  }
  return run_batch(platform, options);
}

}  // namespace exfor
