// A platform in memory for tests.
#include "testing/fake_platform.h"

namespace exfor::testing {

/// Writes straight into the file's contents held by the platform.
class FakePlatform::FileSink : public ByteSink {
 public:
  FileSink(std::string& contents, bool& closed)
      : contents_(contents), closed_(closed) {}

  bool write(const char* data, std::size_t size) override {
    if (closed_) return false;
    contents_.append(data, size);
    return true;
  }
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    if (closed_ || offset > contents_.size() ||
        size > contents_.size() - offset) {
      return false;
    }
    contents_.replace(static_cast<std::size_t>(offset), size, data, size);
    return true;
  }
  bool close() override {
    if (closed_) return false;
    closed_ = true;
    return true;
  }

 private:
  std::string& contents_;
  bool& closed_;
};

FakePlatform::FakePlatform(Date date, std::optional<std::string> directory,
                           PathStyle style, std::string console_input)
    : date_(date),
      directory_(std::move(directory)),
      style_(style),
      console_input_(std::move(console_input)) {}

void FakePlatform::add_file(const std::string& name, std::string contents) {
  files_[name] = std::move(contents);
}

void FakePlatform::add_other(const std::string& name) { others_.insert(name); }

void FakePlatform::add_symbolic_link(const std::string& name) {
  links_.insert(name);
}

void FakePlatform::add_same_file(const std::string& a, const std::string& b) {
  same_.insert({a, b});
  same_.insert({b, a});
}

void FakePlatform::add_unreadable_file(const std::string& name) {
  files_[name];
  unreadable_.insert(name);
}

void FakePlatform::forbid_creation(const std::string& name) {
  no_create_.insert(name);
}

void FakePlatform::forbid_removal(const std::string& name) {
  no_remove_.insert(name);
}

bool FakePlatform::exists(const std::string& name) const {
  return files_.count(name) > 0 || others_.count(name) > 0 ||
         links_.count(name) > 0;
}

bool FakePlatform::all_created_closed() const {
  for (const auto& entry : closed_) {
    if (!entry.second) return false;
  }
  return true;
}

Date FakePlatform::local_date() {
  ++date_reads_;
  return date_;
}

std::optional<std::string> FakePlatform::current_directory() {
  return directory_;
}

PathKind FakePlatform::path_kind(const std::string& name) {
  if (files_.count(name) > 0) return PathKind::regular_file;
  if (links_.count(name) > 0) return PathKind::symbolic_link;
  if (others_.count(name) > 0) return PathKind::other;
  return PathKind::missing;
}

bool FakePlatform::same_file(const std::string& a, const std::string& b) {
  if (!exists(a) || !exists(b)) return false;
  return a == b || same_.count({a, b}) > 0;
}

std::unique_ptr<ByteSource> FakePlatform::open_existing(const std::string& name,
                                                        std::string& reason) {
  auto file = files_.find(name);
  if (file == files_.end()) {
    reason = others_.count(name) > 0 ? "not a regular file"
                                     : "No such file or directory";
    return nullptr;
  }
  if (unreadable_.count(name) > 0) {
    reason = "Permission denied";
    return nullptr;
  }
  opened_.push_back(name);
  return std::make_unique<StringSource>(file->second);
}

std::unique_ptr<ByteSink> FakePlatform::create_new(const std::string& name,
                                                   std::string& reason) {
  if (exists(name)) {
    reason = "File exists";
    return nullptr;
  }
  if (no_create_.count(name) > 0) {
    reason = "Permission denied";
    return nullptr;
  }
  created_.push_back(name);
  std::string& contents = files_[name];
  bool& closed = closed_[name];
  closed = false;
  return std::make_unique<FileSink>(contents, closed);
}

bool FakePlatform::remove_file(const std::string& name, std::string& reason) {
  if (no_remove_.count(name) > 0) {
    reason = "Permission denied";
    return false;
  }
  if (files_.erase(name) + links_.erase(name) == 0) {
    reason = "No such file or directory";
    return false;
  }
  removed_.push_back(name);
  return true;
}

}  // namespace exfor::testing
