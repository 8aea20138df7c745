// Whole files read and written as bytes, for tests.
#pragma once

#include <filesystem>
#include <string>

namespace exfor::testkit {

/// The bytes of a file; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& text);

/// The bytes of a file in tests/fixtures.
std::string read_fixture(const std::string& name);

}  // namespace exfor::testkit
