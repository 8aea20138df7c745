// Reading a user's list of word forms.
#include "driver/word_forms_file.h"

#include "record_io/failure.h"

namespace exfor {

// Starts from the built-in table, gathers the whole file in memory and lets add_lines put the
// user's forms over it. An empty name returns the built-in table alone. The table reaches the
// caller only after each step has succeeded, because a failed open, read or parse throws first.
std::shared_ptr<const WordForms> read_word_forms(FileStore& files,
                                                 const std::string& file) {
  auto forms = std::make_shared<WordForms>(WordForms::built_in());
  if (file.empty()) return forms;
  std::string reason;
  const std::unique_ptr<ByteSource> source = files.open_existing(file, reason);
  if (!source) {
    throw Failure(FailureKind::open_failed, file,
                  with_reason("cannot open the word-forms file", reason));
  }
  std::string text;
  char chunk[4096];
  for (;;) {
    std::size_t count = 0;
    const IoStatus status = source->read(chunk, sizeof chunk, count);
    // Appending before the status is checked is harmless: count is above 0 only when the status is
    // ok.
    text.append(chunk, count);
    if (status == IoStatus::end_of_file) break;
    if (status == IoStatus::error) {
      throw Failure(FailureKind::read_error, file,
                    with_reason("cannot read the word-forms file",
                                source->error_reason()));
    }
  }
  int bad_line = 0;
  if (!forms->add_lines(text, bad_line)) {
    throw Failure(FailureKind::bad_name, file,
                  "not a word form (letters and digits that start with a "
                  "letter, a \".\" at the end)",
                  bad_line);
  }
  return forms;
}

}  // namespace exfor
