// Whether the accession number taken from a file name can be the entry's
// own: the conversion writes it into the new ENTRY and SUBENT records.
#pragma once

#include <string>
#include <string_view>

namespace exfor {

struct AccessionCheck {
  /// The five characters from the name are not all letters and digits
  /// ("10001_v2.txt" gives "01_v2").
  bool name_not_alphanumeric = false;
  /// Columns 18 to 22 of the file's own ENTRY record when they hold another
  /// accession number; empty when they agree, are blank or there is no
  /// ENTRY record first.
  std::string entry_accession;

  bool warns() const {
    return name_not_alphanumeric || !entry_accession.empty();
  }
};

/// Checks `ACC_NUM`, taken from the file name, against itself and the
/// file's first record as read.
AccessionCheck check_accession(std::string_view ACC_NUM,
                               std::string_view first_record);

/// The warning for `file` (without the program name): both values and the
/// one written.
std::string accession_warning(std::string_view file, std::string_view ACC_NUM,
                              const AccessionCheck& check);

}  // namespace exfor
