// The two files of one conversion, opened so that no file is ever left cut:
// the input first, then the output as a temporary file that replaces the
// output name only when it is complete.
#pragma once

#include <memory>
#include <string>

#include "platform/file_store.h"
#include "record_io/failure.h"
#include "record_io/files.h"

namespace exfor {

/// Throws a Failure (changing nothing) when `output_name` cannot take the
/// output: a folder stands there, itself or at the end of a link, or
/// something else that is not a file (a device, a FIFO). A file or a link
/// to one may stand there: the output replaces it when it is complete.
void check_output_name(const std::string& output_name, const PathInfo& there);
void check_output_name(FileStore& files, const std::string& output_name);

/// ACC_NUM of the input file `input_name` (see acc_num_of); throws a
/// bad_name Failure when fewer than five characters stand before the first
/// "." of its file name.
std::string required_acc_num(const std::string& input_name, PathStyle style);

/// The failure of an input that exists but cannot be opened: the same words
/// in the dialogue, which goes on asking, and in a batch.
Failure input_open_failure(const std::string& input_name,
                           const std::string& reason);

/// Opens `input_name` to be read; throws a Failure with the system's reason
/// when it cannot be opened.
std::unique_ptr<ByteSource> open_input(FileStore& files,
                                       const std::string& input_name);

/// Throws a Failure when `output_name` is the input file itself or fails
/// check_output_name: what create_output checks before it creates anything.
void check_output(FileStore& files, const std::string& input_name,
                  const std::string& output_name);

/// Refuses an `output_name` that check_output refuses, then creates the
/// temporary output beside `output_name` with the permission bits of
/// `input_name`, written in pieces of `piece` bytes, its room set aside as it
/// is written when its input is large. Throws a Failure, having created and
/// changed nothing, when one of these steps fails.
std::unique_ptr<OutputFile> create_output(
    FileStore& files, const std::string& input_name,
    const std::string& output_name, std::size_t piece = OutputFile::kPiece);

}  // namespace exfor
