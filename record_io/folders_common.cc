// What the folders of both systems do alike, through the standard library.
#include <filesystem>
#include <system_error>

#include "record_io/folders.h"
#include "record_io/process.h"

namespace exfor {

std::string RealFolders::canonical(const std::string& path) {
  std::error_code error;
  const std::filesystem::path found = std::filesystem::weakly_canonical(
      std::filesystem::path(path.empty() ? "." : path), error);
  return error ? path : found.string();
}

void RealFolders::end_for_closed_output() { exfor::end_for_closed_output(); }

}  // namespace exfor
