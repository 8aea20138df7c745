// Writing an output file under a temporary name, then renaming it.
#include "driver/output_writing.h"

#include <memory>
#include <utility>

#include "record_io/failure.h"

namespace exfor {

void write_output_file(Platform& platform, Folders& folders,
                       const std::string& output_name, const std::string& tag,
                       const std::function<void(OutputFile&)>& write) {
  // The extension of the temporary name is none that a walk takes.
  const std::string temporary = output_name + "." + tag + ".part";
  std::string reason;
  if (platform.path_kind(temporary) != PathKind::missing) {
    platform.remove_file(temporary, reason);  // left by a killed run
  }
  std::unique_ptr<ByteSink> sink = platform.create_new(temporary, reason);
  if (!sink) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file (" + reason + ")");
  }
  try {
    OutputFile output(std::move(sink), output_name);
    write(output);
  } catch (...) {
    platform.remove_file(temporary, reason);
    throw;
  }
  if (!folders.replace(temporary, output_name, reason)) {
    std::string ignored;
    platform.remove_file(temporary, ignored);
    throw Failure(FailureKind::write_error, output_name,
                  "cannot put the output file in place (" + reason + ")");
  }
}

}  // namespace exfor
