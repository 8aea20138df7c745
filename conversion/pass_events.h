// What the conversion pass tells an observer: the places it had to leave as
// read, for a compiler to look at. The pass stays one streaming pass; each
// event names the input record it concerns.
#pragma once

#include <cstdint>
#include <string_view>

#include "record_io/line_reader.h"

namespace exfor {

enum class PassEventKind {
  /// A two-digit year or six-digit date kept: widening it would push text
  /// past the record's last column.
  year_kept,
  /// A BIB, ENDBIB or ENDSUBENT count left as read while records were added.
  count_kept,
  /// A record kept in its case: its text was already in mixed case.
  kept_mixed,
  /// A sequence number of the exchange layout that could not move on.
  identification,
};

class PassObserver {
 public:
  virtual ~PassObserver() = default;
  /// `line` is the number of the input record concerned, from 1. Called on
  /// the thread that runs the pass, in the order the pass meets the events.
  virtual void on_event(PassEventKind kind, std::int64_t line,
                        std::string_view message) = 0;
};

/// The pass's way to its observer. Without one (the dialogue) it is false,
/// and the pass builds no message at all.
class PassEvents {
 public:
  PassEvents() = default;
  PassEvents(PassObserver* observer, const LineReader& lines)
      : observer_(observer), lines_(&lines) {}

  explicit operator bool() const { return observer_ != nullptr; }

  /// The number of the record read last, which is the record in hand.
  std::int64_t line() const { return lines_ ? lines_->line_number() : 0; }

  void report(PassEventKind kind, std::int64_t line,
              std::string_view message) const {
    if (observer_ != nullptr) observer_->on_event(kind, line, message);
  }

 private:
  PassObserver* observer_ = nullptr;
  const LineReader* lines_ = nullptr;
};

}  // namespace exfor
