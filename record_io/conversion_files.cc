// Opening the input, checking the output name and creating the output.
#include "record_io/conversion_files.h"

#include <utility>

#include "record_io/failure.h"
#include "record_io/naming.h"

namespace exfor {

void check_output_name(const std::string& output_name, const PathInfo& there) {
  // A link to a folder counts as the folder: replacing the link would look
  // to the user as if the folder had gone.
  if (there.leads_to_folder()) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file, its name is taken by a "
                  "folder");
  }
  // A link to anything is replaced; a device or FIFO itself is not.
  if (!there.link && there.kind == PathKind::other) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file, its name is taken by "
                  "something that is not a file");
  }
}

void check_output_name(FileStore& files, const std::string& output_name) {
  check_output_name(output_name, files.inspect(output_name));
}

std::string required_acc_num(const std::string& input_name, PathStyle style) {
  std::string ACC_NUM = acc_num_of(input_name, style);
  if (ACC_NUM.empty()) {
    throw Failure(FailureKind::bad_name, input_name,
                  "fewer than five characters stand before the first \".\" "
                  "of the file name");
  }
  return ACC_NUM;
}

Failure input_open_failure(const std::string& input_name,
                           const std::string& reason) {
  return Failure(FailureKind::open_failed, input_name,
                 with_reason("cannot open the input file", reason));
}

std::unique_ptr<ByteSource> open_input(FileStore& files,
                                       const std::string& input_name) {
  std::string reason;
  std::unique_ptr<ByteSource> source = files.open_existing(input_name, reason);
  if (!source) {
    throw input_open_failure(input_name, reason);
  }
  return source;
}

namespace {

/// What check_output saw on the way.
struct Checked {
  std::uint64_t input_size = 0;
  bool replaces = false;  // something stands at the output's name already
};

Checked checked_names(FileStore& files, const std::string& input_name,
                      const std::string& output_name) {
  const PathInfo there = files.inspect(output_name);
  const bool same_name = input_name == output_name;
  const PathInfo input = same_name ? PathInfo{} : files.inspect(input_name);
  if (same_name || same_file(input, there)) {
    throw Failure(FailureKind::bad_name, input_name,
                  "the output name would be the input file itself");
  }
  check_output_name(output_name, there);
  return {input.size, !there.nothing()};
}

}  // namespace

void check_output(FileStore& files, const std::string& input_name,
                  const std::string& output_name) {
  checked_names(files, input_name, output_name);
}

std::unique_ptr<OutputFile> create_output(FileStore& files,
                                          const std::string& input_name,
                                          const std::string& output_name,
                                          std::size_t piece) {
  const Checked checked = checked_names(files, input_name, output_name);

  std::string reason;
  std::unique_ptr<ByteSink> sink =
      files.create_replacement(output_name, input_name, reason);
  if (!sink) {
    throw Failure(FailureKind::open_failed, output_name,
                  with_reason("cannot create the output file", reason));
  }
  // The output is about as long as the input (each line feed becomes
  // carriage return and line feed: 1 to 3 % longer on whole files), so the
  // input's size tells whether the output is large enough for its room to
  // be set aside as it is written. An output that replaces an older file
  // reserves nothing: ext4 then writes the new file out before the rename
  // over the old one lasts, so that a crash leaves one of the two whole,
  // never a file whose room was set aside but not yet written.
  if (!checked.replaces) sink->reserve(checked.input_size);
  return std::make_unique<OutputFile>(std::move(sink), output_name, piece);
}

}  // namespace exfor
