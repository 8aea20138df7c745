// Reading and writing records of the input and output files.
#pragma once

#include "record_io/files.h"
#include "record_io/record.h"

namespace exfor {

enum class ReadOutcome { record, end_of_file };

/// Reads the next line into columns 1 to n of `record` and sets RECORD_LEN
/// to n; at the end of the file `record` keeps its value. Throws a Failure
/// for a read error and for a line of more than 80 characters.
ReadOutcome READ_RECORD(InputFile& input, Record& record);

/// Writes columns 1 to RECORD_LEN, then the line end. Throws on error.
void WRITE_RECORD(OutputFile& output, const Record& record);

}  // namespace exfor
