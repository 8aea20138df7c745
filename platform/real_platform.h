// The platform of the machine the tool runs on.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace exfor {

/// The real clock, directory, files and console (standard input, output and
/// error) of the process, read and written as raw bytes. The file calls keep
/// no mutable state of their own, so threads may share one object for them.
class RealPlatform : public Platform {
 public:
  RealPlatform();
  ~RealPlatform() override;

  PathStyle path_style() const override;
  Date local_date() override;
  std::optional<std::string> current_directory() override;
  PathKind path_kind(const std::string& name) override;
  bool same_file(const std::string& a, const std::string& b) override;
  std::unique_ptr<ByteSource> open_existing(const std::string& name,
                                            std::string& reason) override;
  std::unique_ptr<ByteSink> create_new(const std::string& name,
                                       std::string& reason) override;
  bool remove_file(const std::string& name, std::string& reason) override;
  bool nothing_at(const std::string& name) override;
  bool leads_to_folder(const std::string& name) override;
  std::unique_ptr<ByteSink> create_replacement(const std::string& name,
                                               const std::string& like,
                                               std::string& reason) override;
  ByteSource& console_input() override;
  ByteSink& console_output() override;
  ByteSink& error_output() override;

 private:
  std::unique_ptr<ByteSource> input_;
  std::unique_ptr<ByteSink> output_;
  std::unique_ptr<ByteSink> error_;
};

}  // namespace exfor
