// The word forms of a batch: the tool's table and a user's own list.
#pragma once

#include <memory>
#include <string>

#include "case_conversion/word_forms.h"
#include "platform/file_store.h"

namespace exfor {

/// The tool's table of word forms, with the forms of `file` (one a line)
/// over it when `file` is not empty. Throws a Failure naming the file, and
/// the line where one applies, when it cannot be read or a line holds no
/// form.
std::shared_ptr<const WordForms> read_word_forms(FileStore& files,
                                                 const std::string& file);

}  // namespace exfor
