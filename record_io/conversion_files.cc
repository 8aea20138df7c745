// Opening the input, checking the output name and creating the output.
#include "record_io/conversion_files.h"

#include <utility>

#include "record_io/naming.h"
#include "record_io/failure.h"

namespace exfor {

void check_output_name(Platform& platform, const std::string& output_name) {
  // A link to a folder counts as the folder: replacing the link would look
  // to the user as if the folder had gone.
  if (platform.leads_to_folder(output_name)) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file, its name is taken by a "
                  "folder");
  }
  if (platform.path_kind(output_name) == PathKind::other) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file, its name is taken by "
                  "something that is not a file");
  }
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

std::unique_ptr<ByteSource> open_input(Platform& platform,
                                       const std::string& input_name) {
  std::string reason;
  std::unique_ptr<ByteSource> source =
      platform.open_existing(input_name, reason);
  if (!source) {
    throw Failure(FailureKind::open_failed, input_name,
                  "cannot open the input file (" + reason + ")");
  }
  return source;
}

std::unique_ptr<OutputFile> create_output(Platform& platform,
                                          const std::string& input_name,
                                          const std::string& output_name,
                                          std::size_t piece) {
  if (input_name == output_name ||
      platform.same_file(input_name, output_name)) {
    throw Failure(FailureKind::bad_name, input_name,
                  "the output name would be the input file itself");
  }
  check_output_name(platform, output_name);

  std::string reason;
  std::unique_ptr<ByteSink> sink =
      platform.create_replacement(output_name, input_name, reason);
  if (!sink) {
    throw Failure(FailureKind::open_failed, output_name,
                  "cannot create the output file (" + reason + ")");
  }
  return std::make_unique<OutputFile>(std::move(sink), output_name, piece);
}

ConversionFiles open_conversion_files(Platform& platform,
                                      const std::string& input_name,
                                      const std::string& output_name) {
  // The input is opened before the output name is even looked at, so that
  // nothing is touched for a run that cannot read its input.
  ConversionFiles files;
  files.input =
      std::make_unique<InputFile>(open_input(platform, input_name), input_name);
  files.output = create_output(platform, input_name, output_name);
  return files;
}

}  // namespace exfor
