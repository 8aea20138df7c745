// The review list of a batch: the places a compiler should look at, one
// "INPUT:LINE: KIND: message" line each, sorted by file and line.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/pass_events.h"
#include "platform/byte_streams.h"

namespace exfor {

enum class ReviewKind {
  year_kept,
  count_kept,
  accession,
  kept_mixed,
  skipped_new,
  identification,
};
inline constexpr std::size_t kReviewKinds = 6;

/// The word of a kind in a review line ("year-kept").
std::string_view review_kind_name(ReviewKind kind);
ReviewKind review_kind_of(PassEventKind kind);

struct ReviewEntry {
  std::int64_t line = 0;  // the record number in the input, from 1
  ReviewKind kind = ReviewKind::year_kept;
  std::string message;
};

/// "INPUT:LINE: KIND: message", without a line end.
std::string review_line(std::string_view file, const ReviewEntry& entry);

/// The entries of one file, as its conversion meets them: the batch hands
/// one to the pass of each file as its observer.
class FileReview : public PassObserver {
 public:
  void on_event(PassEventKind kind, std::int64_t line,
                std::string_view message) override {
    add(review_kind_of(kind), line, message);
  }
  void add(ReviewKind kind, std::int64_t line, std::string_view message) {
    entries_.push_back(ReviewEntry{line, kind, std::string(message)});
  }
  std::vector<ReviewEntry>& entries() { return entries_; }

 private:
  std::vector<ReviewEntry> entries_;
};

/// The entries of a whole run, from several workers at once. The order of
/// the lines depends on the files and their contents only, never on which
/// worker finished first.
class ReviewList {
 public:
  /// Takes the entries of `file`; safe from several threads at once.
  void add(std::string file, std::vector<ReviewEntry> entries);

  /// Writes every line, each ended by `line_end`, sorted by file (byte by
  /// byte), then line; entries of one line keep the order they were met
  /// in. False when the sink fails.
  bool write(ByteSink& sink, std::string_view line_end);

  std::size_t count(ReviewKind kind) const {
    return counts_[static_cast<std::size_t>(kind)];
  }

 private:
  struct File {
    std::string name;
    std::vector<ReviewEntry> entries;
  };
  std::mutex mutex_;
  std::vector<File> files_;
  std::array<std::size_t, kReviewKinds> counts_{};
};

}  // namespace exfor
