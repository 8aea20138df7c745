// Small whole files that the batch tests convert, skip and refuse.
#pragma once

namespace exfor::testkit {

/// An entry in the old conventions.
inline constexpr char kOld[] =
    "ENTRY            10001     850312\n"
    "SUBENT        10001001     850312\n"
    "BIB                  2          2\n"
    "TITLE      NEUTRON CAPTURE CROSS SECTION OF AU-197\n"
    "HISTORY    (850312C)\n"
    "ENDBIB               2\n"
    "ENDSUBENT            8\n"
    "ENDENTRY             1\n";

/// Already in the new conventions: an eight-digit date in columns 26 to 33
/// and mixed-case text in the first bibliographic section.
inline constexpr char kNew[] =
    "ENTRY            10001   20250101\n"
    "SUBENT        10001001   20250101\n"
    "BIB                  2          2\n"
    "TITLE      Neutron capture cross section of Au-197\n"
    "HISTORY    (20250101C)\n"
    "ENDBIB               2\n"
    "ENDSUBENT            4\n"
    "ENDENTRY             1\n";

/// A file that fails: its second record is longer than 80 columns.
inline constexpr char kTooLong[] =
    "ENTRY            10001     850312\n"
    "TITLE      A LINE OF MORE THAN EIGHTY COLUMNS "
    "..............................."
    "........\n";

}  // namespace exfor::testkit
