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

/// A temporary file in the platform's files that replaces its final name
/// when it is closed and disappears when it is not.
class FakePlatform::ReplacementSink : public ByteSink {
 public:
  ReplacementSink(FakePlatform& platform, std::string temporary,
                  std::string final_name)
      : platform_(platform),
        temporary_(std::move(temporary)),
        final_name_(std::move(final_name)) {}
  ~ReplacementSink() override {
    if (!done_) platform_.files_.erase(temporary_);
  }

  bool write(const char* data, std::size_t size) override {
    std::string& contents = platform_.files_.at(temporary_);
    if (done_ || (platform_.disk_space_ > 0 &&
                  contents.size() + size > platform_.disk_space_)) {
      reason_ = "No space left on device";
      return false;
    }
    contents.append(data, size);
    return true;
  }
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    std::string& contents = platform_.files_.at(temporary_);
    if (done_ || offset > contents.size() || size > contents.size() - offset) {
      return false;
    }
    contents.replace(static_cast<std::size_t>(offset), size, data, size);
    return true;
  }
  bool close() override {
    if (done_) return false;
    done_ = true;
    platform_.links_.erase(final_name_);
    platform_.files_[final_name_] = std::move(platform_.files_.at(temporary_));
    platform_.files_.erase(temporary_);
    return true;
  }
  std::string error_reason() const override { return reason_; }

 private:
  FakePlatform& platform_;
  std::string temporary_;
  std::string final_name_;
  std::string reason_;
  bool done_ = false;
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

void FakePlatform::add_link_to_folder(const std::string& name) {
  links_.insert(name);
  folder_links_.insert(name);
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

namespace exfor::testing {

bool FakePlatform::nothing_at(const std::string& name) {
  return !exists(name);
}

bool FakePlatform::leads_to_folder(const std::string& name) {
  return others_.count(name) > 0 || folder_links_.count(name) > 0;
}

std::unique_ptr<ByteSink> FakePlatform::create_replacement(
    const std::string& name, const std::string& like, std::string& reason) {
  const std::string temporary = name + ".part";
  if (no_create_.count(name) > 0) {
    reason = "Permission denied";
    return nullptr;
  }
  if (exists(temporary)) {
    reason = "File exists";
    return nullptr;
  }
  files_[temporary];
  temporaries_.push_back(temporary);
  permissions_from_.push_back(like);
  return std::make_unique<ReplacementSink>(*this, temporary, name);
}

}  // namespace exfor::testing
