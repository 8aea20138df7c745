// The three standard streams of the process.
#pragma once

#include "platform/byte_streams.h"

namespace exfor {

class ConsoleStreams {
 public:
  virtual ~ConsoleStreams() = default;
  virtual ByteSource& console_input() = 0;
  virtual ByteSink& console_output() = 0;
  virtual ByteSink& error_output() = 0;
  /// True when the error output is a terminal, which a progress line may
  /// redraw.
  virtual bool error_output_is_terminal() = 0;
  /// Removes the temporary files that are open and ends the process as a
  /// tool ends whose output pipe was closed by its reader (a write to a
  /// stream whose reader_gone() is true).
  [[noreturn]] virtual void end_for_closed_output() = 0;
};

}  // namespace exfor
