/*
 * Compares the accession number from a file name with the one in the file's first record, and
 * words the warning about it. The check only gathers findings in an AccessionCheck; the warning
 * text is then built from that struct.
 */
#include "record_io/accession_check.h"

#include <algorithm>

namespace exfor {
namespace {

// Plain ASCII ranges keep the answer independent of the locale and valid for negative char values.
bool is_letter_or_digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9');
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

AccessionCheck check_accession(std::string_view ACC_NUM,
                               std::string_view first_record) {
  AccessionCheck check;
  check.name_not_alphanumeric =
      !std::all_of(ACC_NUM.begin(), ACC_NUM.end(), is_letter_or_digit);
  // The size test must come first: substr throws when its start lies past the end.
  if (first_record.substr(0, 5) == "ENTRY" && first_record.size() > 17) {
    // Columns 18 to 22, blanks where the record ends sooner.
    std::string own(first_record.substr(17, 5));
    own.resize(5, ' ');
    // The comparison is exact, case included: "a0001" differs from "A0001".
    if (own.find_first_not_of(' ') != std::string::npos && own != ACC_NUM) {
      check.entry_accession = own;
    }
  }
  return check;
}

std::string accession_warning(std::string_view file, std::string_view ACC_NUM,
                              const AccessionCheck& check) {
  std::string text = "warning: " + std::string(file) + ": ";
  if (check.entry_accession.empty()) {
    text += "the file name gives the accession number " + quoted(ACC_NUM);
  } else {
    text += "its ENTRY record holds the accession number " +
            quoted(check.entry_accession) + ", the file name gives " +
            quoted(ACC_NUM);
  }
  if (check.name_not_alphanumeric) text += ", not five letters and digits";
  return text + "; " + quoted(ACC_NUM) + " was written";
}

}  // namespace exfor
