// A platform in memory for tests.
#include "testing/fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace exfor::testkit {

/// A temporary file in the platform's files that replaces its final name
/// when it is closed and disappears when it is not.
class FakePlatform::ReplacementSink : public ByteSink {
 public:
  // Takes no lock: create_replacement constructs the sink while it holds the platform's lock, and
  // has already entered the empty temporary file that write() and close() look up. The platform
  // must outlive the sink.
  ReplacementSink(FakePlatform& platform, std::string temporary,
                  std::string final_name)
      : platform_(platform),
        temporary_(std::move(temporary)),
        final_name_(std::move(final_name)) {}
  ~ReplacementSink() override {
    std::lock_guard<std::mutex> hold(platform_.lock_);
    // After close() the temporary name may belong to a newer replacement of the same file, so it
    // is erased only when this sink was never closed.
    if (!done_) platform_.files_.erase(temporary_);
  }

  bool write(const char* data, std::size_t size) override {
    std::lock_guard<std::mutex> hold(platform_.lock_);
    std::string& contents = platform_.files_.at(temporary_);
    // A disk space of 0 means no limit. The limit holds for this one file, not for the sum of all,
    // and a refused write adds nothing: with a limit of 10 and 8 bytes held, 3 more bytes fail and
    // the 8 stay.
    if (done_ || (platform_.disk_space_ > 0 &&
                  contents.size() + size > platform_.disk_space_)) {
      reason_ = "No space left on device";
      return false;
    }
    contents.append(data, size);
    return true;
  }
  void reserve(std::uint64_t bytes) override {
    std::lock_guard<std::mutex> hold(platform_.lock_);
    // Only noted for reservations(); the contents do not grow, and a later call for the same
    // temporary name replaces the number.
    platform_.reservations_[temporary_] = bytes;
  }
  bool write_at(std::uint64_t offset, const char* data,
                std::size_t size) override {
    std::lock_guard<std::mutex> hold(platform_.lock_);
    std::string& contents = platform_.files_.at(temporary_);
    // Overwrites bytes already written and never extends the file. The offset is tested first so
    // that the subtraction cannot wrap: in 10 bytes, offset 8 leaves room for 2, and a size of 3
    // fails.
    if (done_ || offset > contents.size() || size > contents.size() - offset) {
      return false;
    }
    contents.replace(static_cast<std::size_t>(offset), size, data, size);
    return true;
  }
  bool close() override {
    std::lock_guard<std::mutex> hold(platform_.lock_);
    if (done_) return false;
    done_ = true;
    // A link of the final name goes away first, so the new file takes the link's place and the
    // link's old target keeps its contents.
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

// Like the other add_ and forbid_ methods this takes no lock, so the set-up has to be done before
// other threads use the platform.
void FakePlatform::add_file(const std::string& name, std::string contents) {
  files_[name] = std::move(contents);
}

void FakePlatform::add_folder(const std::string& name) {
  folders_.insert(name);
}

void FakePlatform::add_device(const std::string& name) {
  devices_.insert(name);
}

// An empty target makes a link that leads nowhere.
void FakePlatform::add_link(const std::string& name,
                            const std::string& target) {
  links_[name] = target;
}

void FakePlatform::add_link_to_folder(const std::string& name) {
  // A folder outside every folder that a test walks.
  const std::string target = "<folder of " + name + ">";
  // The target has to be a known folder, or kind_of would report the link as missing.
  folders_.insert(target);
  links_[name] = target;
}

// Gives both names the identity `a` in inspect(); the files themselves are added separately. To
// join a third name, pass the same `a` again, since a call with `b` in front would give `b` an
// identity of its own.
void FakePlatform::add_same_file(const std::string& a, const std::string& b) {
  same_[a] = a;
  same_[b] = a;
}

void FakePlatform::add_unreadable_file(const std::string& name) {
  // Enters an empty file when the name is new and keeps contents added earlier. inspect() still
  // tells its kind and size; only opening it fails.
  files_[name];
  unreadable_.insert(name);
}

// Stricter than an unreadable file: inspect() and list() give the kind as unknown, and opening
// fails too.
void FakePlatform::add_unexaminable_file(const std::string& name) {
  files_[name];
  unexaminable_.insert(name);
}

// The name is compared as create_replacement receives it, before links are resolved.
void FakePlatform::forbid_creation(const std::string& name) {
  no_create_.insert(name);
}

void FakePlatform::forbid_listing(const std::string& folder) {
  no_list_.insert(folder);
}

// Looks up the literal name: links are not followed, so one that leads nowhere exists, while a
// folder known only from the files below it does not.
bool FakePlatform::exists(const std::string& name) const {
  std::lock_guard<std::mutex> hold(lock_);
  return files_.count(name) > 0 || folders_.count(name) > 0 ||
         devices_.count(name) > 0 || links_.count(name) > 0;
}

Date FakePlatform::local_date() {
  ++date_reads_;
  return date_;
}

std::optional<std::string> FakePlatform::current_directory() {
  return directory_;
}

namespace {

/// The part of `name` that follows `folder` and a separator, up to the next
/// separator; empty when `name` is not below `folder`. In "" or "." every
/// relative name is.
std::string_view first_below(std::string_view folder, std::string_view name,
                             PathStyle style, bool& deeper) {
  std::size_t start = 0;
  if (folder.empty() || folder == ".") {
    if (name.empty() || is_complete(name, style) ||
        is_separator(name.front(), style)) {
      return {};
    }
  } else {
    // After a closing separator or a bare drive such as "C:" the name follows at once; otherwise
    // one separator must come between.
    const bool closed = is_separator(folder.back(), style) ||
                        (style == PathStyle::windows && folder.back() == ':');
    // The length test comes first because it keeps the index below in range. With folder "in",
    // "in/a.txt" gives "a.txt" and "in/sub/a.txt" gives "sub" with `deeper` set, while "inner/a"
    // fails for want of a separator.
    if (name.size() <= folder.size() + (closed ? 0 : 1) ||
        name.compare(0, folder.size(), folder) != 0 ||
        (!closed && !is_separator(name[folder.size()], style))) {
      return {};
    }
    start = folder.size() + (closed ? 0 : 1);
  }
  std::size_t end = start;
  while (end < name.size() && !is_separator(name[end], style)) ++end;
  // Set only for a name that got this far; the early returns leave it alone, so callers start it
  // at false.
  deeper = end < name.size();
  return name.substr(start, end - start);
}

}  // namespace

// Replaces links among the folders of `name` but not a link in its last part, which callers look
// up in links_ themselves.
std::string FakePlatform::resolved(const std::string& name) const {
  std::string path = name;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (!is_separator(path[at], style_) || at == 0) continue;
    const auto link = links_.find(path.substr(0, at));
    if (link != links_.end() && !link->second.empty()) {
      path = link->second + path.substr(at);
      // Continues behind the inserted target: with "d" linked to "real", "d/x/f" becomes
      // "real/x/f" and the search goes on after "real/". The target is not searched again, so a
      // link to itself cannot loop.
      at = link->second.size();
    }
  }
  return path;
}

// Callers hold the lock already; taking it here would deadlock.
PathKind FakePlatform::kind_of(const std::string& name, int depth) const {
  if (files_.count(name) > 0) return PathKind::file;
  if (folders_.count(name) > 0 || name == "." || name.empty()) {
    return PathKind::folder;
  }
  if (devices_.count(name) > 0) return PathKind::other;
  const auto link = links_.find(name);
  if (link != links_.end()) {
    // The depth limit ends a circle of links, such as two that point at each other, as missing.
    if (link->second.empty() || depth > 8) return PathKind::missing;
    return kind_of(resolved(link->second), depth + 1);
  }
  // A folder that holds something, though it was never added itself.
  bool deeper = false;
  for (const auto* names : {&files_}) {
    for (const auto& [held, contents] : *names) {
      if (!first_below(name, held, style_, deeper).empty()) {
        return PathKind::folder;
      }
    }
  }
  for (const auto* names : {&folders_, &devices_}) {
    for (const std::string& held : *names) {
      if (!first_below(name, held, style_, deeper).empty()) {
        return PathKind::folder;
      }
    }
  }
  return PathKind::missing;
}

PathInfo FakePlatform::inspect(const std::string& name) {
  std::lock_guard<std::mutex> hold(lock_);
  PathInfo info;
  std::string at = resolved(name);
  if (unexaminable_.count(at) > 0) {
    info.kind = PathKind::unknown;
    info.reason = "Permission denied";
    return info;
  }
  const auto link = links_.find(at);
  if (link != links_.end()) {
    info.link = true;
    // The link is reported, but there is no target to give an identity or a size.
    if (link->second.empty()) return info;
    at = resolved(link->second);
  }
  info.kind = kind_of(at);
  if (info.kind == PathKind::missing) return info;
  // Without an entry in same_ the resolved path is the identity, so a link and its target count as
  // the same file.
  const auto same = same_.find(at);
  info.identity = same != same_.end() ? same->second : at;
  if (info.kind == PathKind::file) info.size = files_.at(at).size();
  return info;
}

std::map<std::string, std::uint64_t> FakePlatform::reservations() const {
  std::lock_guard<std::mutex> hold(lock_);
  return reservations_;
}

std::unique_ptr<ByteSource> FakePlatform::open_existing(const std::string& name,
                                                        std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string at = resolved(name);
  const auto link = links_.find(at);
  if (link != links_.end() && !link->second.empty()) {
    at = resolved(link->second);
  }
  auto file = files_.find(at);
  if (file == files_.end()) {
    // A folder or device is there but cannot be opened as a file, which the reason tells apart
    // from a name that does not exist.
    reason = kind_of(at) != PathKind::missing ? "not a regular file"
                                              : "No such file or directory";
    return nullptr;
  }
  if (unreadable_.count(at) > 0 || unexaminable_.count(at) > 0) {
    reason = "Permission denied";
    return nullptr;
  }
  // Only successful opens are noted, under the name the caller used rather than the resolved one.
  opened_.push_back(name);
  return std::make_unique<StringSource>(file->second);
}

std::unique_ptr<ByteSink> FakePlatform::create_replacement(
    const std::string& name, const std::string& like, std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  const std::string at = resolved(name);  // a folder of a link on the way
  const std::string temporary = at + ".part";
  const std::size_t start = file_name_start(at, style_);
  const std::string folder = at.substr(0, start);
  if (no_create_.count(name) > 0) {
    reason = "Permission denied";
    return nullptr;
  }
  // Drops the closing separator, as folders are held without it: "out/" becomes "out". A lone "/"
  // and a bare drive stay whole.
  const std::string parent = folder.size() > 1 && folder.back() != ':'
                                 ? folder.substr(0, start - 1)
                                 : folder;
  // A name without a folder part needs no check. Otherwise the folder must exist by now, so
  // make_folders has to come first.
  if (!folder.empty() && folder.back() != ':' &&
      kind_of(resolved(parent)) != PathKind::folder) {
    reason = "No such file or directory";
    return nullptr;
  }
  // The temporary name is exclusive: a second replacement of the same file fails until the first
  // sink is closed or destroyed.
  if (files_.count(temporary) > 0) {
    reason = "File exists";
    return nullptr;
  }
  files_[temporary];
  // This list and the next grow together, so equal positions describe the same replacement.
  temporaries_.push_back(temporary);
  permissions_from_.push_back(like);
  return std::make_unique<ReplacementSink>(*this, temporary, at);
}

bool FakePlatform::list(const std::string& folder,
                        std::vector<FolderEntry>& entries,
                        std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  if (no_list_.count(folder) > 0) {
    reason = "Permission denied";
    return false;
  }
  std::string at = resolved(folder);
  const auto link = links_.find(at);
  if (link != links_.end() && !link->second.empty()) {
    at = resolved(link->second);
  }
  if (kind_of(at) != PathKind::folder) {
    reason = "No such file or directory";
    return false;
  }
  // Keyed by name, since several held names can give one entry: "in/sub/a" and "in/sub/b" both
  // yield the folder "sub".
  std::map<std::string, FolderEntry> found;
  const auto take = [&](const std::string& held) {
    bool deeper = false;
    const std::string_view below = first_below(at, held, style_, deeper);
    if (below.empty()) return;
    FolderEntry entry;
    entry.name = std::string(below);
    entry.hidden = entry.name.front() == '.';
    // Must come first: the later tests look at `held` itself, which here lies further down than
    // the entry.
    if (deeper) {
      entry.kind = PathKind::folder;
    } else if (unexaminable_.count(held) > 0) {
      entry.kind = PathKind::unknown;
      entry.reason = "Permission denied";
    } else if (links_.count(held) > 0) {
      // A link to a file is the file; any other link is left alone.
      const std::string& target = links_.at(held);
      const PathKind kind =
          target.empty() ? PathKind::missing : kind_of(resolved(target));
      // A link to a folder becomes `other` without a reason, unlike a broken link or one to a
      // device, which say why.
      entry.kind = kind == PathKind::file ? PathKind::file : PathKind::other;
      if (kind == PathKind::missing) entry.reason = "a link to nothing";
      if (kind == PathKind::other) entry.reason = "not a regular file";
    } else {
      entry.kind = kind_of(held);
      if (entry.kind == PathKind::file) entry.size = files_.at(held).size();
      if (entry.kind == PathKind::other) entry.reason = "not a regular file";
    }
    // emplace keeps the first entry of a name, so the order of the loops below decides between
    // kinds.
    found.emplace(entry.name, entry);
  };
  for (const auto& [held, contents] : files_) take(held);
  for (const std::string& held : folders_) take(held);
  for (const std::string& held : devices_) take(held);
  for (const auto& [held, target] : links_) take(held);
  // Entries are appended without clearing, and the reversal below covers the whole vector, so
  // callers pass an empty one.
  for (auto& [name, entry] : found) entries.push_back(std::move(entry));
  // Any order: the caller must not rely on the one of the system.
  std::reverse(entries.begin(), entries.end());
  return true;
}

bool FakePlatform::make_folders(const std::string& folder,
                                std::string& reason) {
  std::lock_guard<std::mutex> hold(lock_);
  // Tries each leading part in turn: "out/a/b" gives "out", "out/a" and "out/a/b". Starting at 1
  // skips a root separator.
  for (std::size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && !is_separator(folder[end], style_)) continue;
    const std::string part = resolved(folder.substr(0, end));
    const PathKind kind = kind_of(part);
    if (kind == PathKind::folder) continue;
    // Something other than a folder is in the way; the folders entered before it stay.
    if (kind != PathKind::missing) {
      reason = "Not a directory";
      return false;
    }
    folders_.insert(part);
  }
  made_.push_back(folder);
  return true;
}

std::string FakePlatform::canonical(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  std::string at = resolved(path.empty() ? "." : path);
  const auto link = links_.find(at);
  if (link != links_.end() && !link->second.empty()) {
    at = resolved(link->second);
  }
  // Without a known current directory a relative path stays relative.
  if (!is_complete(at, style_) && directory_)
    at = join(*directory_, at, style_);
  // The root ("/" or a drive) stays; the names below it are taken one by
  // one.
  std::size_t start = 0;
  if (style_ == PathStyle::windows && at.find(':') != std::string::npos) {
    start = at.find(':') + 1;
  }
  std::string whole = at.substr(0, start);
  if (start < at.size() && is_separator(at[start], style_)) {
    whole += separator(style_);
  }
  // The length of the root, below which ".." never cuts.
  const std::size_t root = whole.size();
  for (std::size_t end = start; end <= at.size(); start = ++end) {
    while (end < at.size() && !is_separator(at[end], style_)) ++end;
    const std::string name = at.substr(start, end - start);
    // Doubled separators give empty names, which vanish like ".".
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      const std::size_t cut = whole.find_last_of(separator(style_));
      // "/a/b/../c" is cut back from "/a/b" to "/a" and ends as "/a/c"; from "/a" the cut stops at
      // the root "/".
      whole.resize(cut == std::string::npos || cut < root ? root : cut);
      continue;
    }
    // A root that ends in a separator must not get a second one before the first name.
    if (whole.size() > root) whole += separator(style_);
    whole += name;
  }
  return whole;
}

// Does not return: a test that gets here dies with the message on standard error.
void FakePlatform::end_for_closed_output() {
  std::fputs("FakePlatform: the tool ended the process for a closed output\n",
             stderr);
  std::abort();
}

}  // namespace exfor::testkit
