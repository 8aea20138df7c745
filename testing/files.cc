// Whole files read and written as bytes, for tests.
#include "testing/files.h"

#include <fstream>
#include <iterator>

#include "test_paths.h"

namespace exfor::testkit {

// Reads and writes go through binary streams, so CR LF pairs and code 26 reach the tests unchanged
// on every platform.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& text) {
  // The unnamed stream dies with this statement, which flushes and closes the file before the
  // caller continues.
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_fixture(const std::string& name) {
  return read_file(std::filesystem::path(kFixtureDir) / name);
}

}  // namespace exfor::testkit
