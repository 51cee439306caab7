#ifndef KORVAT_DATAFILE_DATA_FILE_H_
#define KORVAT_DATAFILE_DATA_FILE_H_

#include <initializer_list>
#include <string_view>

#include "datafile/data_file_record.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The one data file of the run, file number 1, opened for sequential input.
// Every failure raises its run-time error at `where`, the point just after
// the caller's statement.

// Opens `name`, taken exactly as typed (nothing trimmed).
void OpenDataFile(std::string_view name, FailurePoint where);

// True when no further byte of the data can be read: there is none, or the
// next byte is the end mark 26. Moves no byte.
bool DataFileAtEnd(FailurePoint where);

// One read statement: one numeric item per target, in order.
void ReadDataItems(std::initializer_list<Single*> targets, FailurePoint where);

// Closes the data file; nothing when it is not open.
void CloseDataFile(FailurePoint where);

// The record of the open data file, or null while none is open.
const DataFile* DataFileRecord();

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_FILE_H_
