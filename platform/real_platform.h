// The platform of the machine the tool runs on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace exfor {

/// The real files, read and written as raw bytes. It keeps no mutable state
/// of its own, so threads may share one object.
class RealFileStore : public FileStore {
 public:
  PathStyle path_style() const override;
  std::optional<std::string> current_directory() override;
  PathInfo inspect(const std::string& name) override;
  std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                            std::string& reason) override;
  std::unique_ptr<ByteSink> create_replacement(const std::string& name,
                                               const std::string& like,
                                               std::string& reason) override;
};

class RealClock : public Clock {
 public:
  Date local_date() override;
};

/// Standard input, output and error, as raw bytes.
class RealConsoleStreams : public ConsoleStreams {
 public:
  RealConsoleStreams();
  ~RealConsoleStreams() override;

  ByteSource& console_input() override { return *input_; }
  ByteSink& console_output() override { return *output_; }
  ByteSink& error_output() override { return *error_; }
  bool error_output_is_terminal() override;
  [[noreturn]] void end_for_closed_output() override;

 private:
  std::unique_ptr<ByteSource> input_;
  std::unique_ptr<ByteSink> output_;
  std::unique_ptr<ByteSink> error_;
};

/// Every real role, owned in one place.
class RealPlatform {
 public:
  Platform roles() { return Platform{files_, folders_, clock_, streams_}; }

 private:
  RealFileStore files_;
  RealFolders folders_;
  RealClock clock_;
  RealConsoleStreams streams_;
};

}  // namespace exfor
