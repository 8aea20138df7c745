// Collecting, sorting and writing the review list.
#include "batch/review.h"

#include <algorithm>
#include <utility>

namespace exfor {

std::string_view review_kind_name(ReviewKind kind) {
  switch (kind) {
    case ReviewKind::year_kept:
      return "year-kept";
    case ReviewKind::count_kept:
      return "count-kept";
    case ReviewKind::accession:
      return "accession";
    case ReviewKind::kept_mixed:
      return "kept-mixed";
    case ReviewKind::skipped_new:
      return "skipped-new";
    case ReviewKind::identification:
      return "identification";
  }
  return "?";
}

ReviewKind review_kind_of(PassEventKind kind) {
  switch (kind) {
    case PassEventKind::year_kept:
      return ReviewKind::year_kept;
    case PassEventKind::count_kept:
      return ReviewKind::count_kept;
    case PassEventKind::kept_mixed:
      return ReviewKind::kept_mixed;
    case PassEventKind::identification:
      return ReviewKind::identification;
  }
  return ReviewKind::year_kept;
}

std::string review_line(std::string_view file, const ReviewEntry& entry) {
  std::string line(file);
  line += ':';
  line += std::to_string(entry.line);
  line += ": ";
  line += review_kind_name(entry.kind);
  line += ": ";
  line += entry.message;
  return line;
}

void ReviewList::add(std::string file, std::vector<ReviewEntry> entries) {
  if (entries.empty()) return;
  // Within a file the pass meets most entries in line order, but not all
  // (a BIB count is known to be kept only when a record is added later).
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ReviewEntry& a, const ReviewEntry& b) {
                     return a.line < b.line;
                   });
  std::lock_guard<std::mutex> lock(mutex_);
  for (const ReviewEntry& entry : entries) {
    ++counts_[static_cast<std::size_t>(entry.kind)];
  }
  files_.push_back(File{std::move(file), std::move(entries)});
}

bool ReviewList::write(ByteSink& sink, std::string_view line_end) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Names are unique: two jobs of one input would share an output, and
  // both are refused.
  std::sort(files_.begin(), files_.end(),
            [](const File& a, const File& b) { return a.name < b.name; });
  std::string text;
  for (const File& file : files_) {
    for (const ReviewEntry& entry : file.entries) {
      text += review_line(file.name, entry);
      text += line_end;
      if (text.size() >= (std::size_t{64} << 10)) {
        if (!sink.write(text.data(), text.size())) return false;
        text.clear();
      }
    }
  }
  return text.empty() || sink.write(text.data(), text.size());
}

}  // namespace exfor
