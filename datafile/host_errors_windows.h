// Windows only: the run-time errors of the data file's failures, from the
// system's error codes (GetLastError).
#ifndef KORVAT_DATAFILE_HOST_ERRORS_WINDOWS_H_
#define KORVAT_DATAFILE_HOST_ERRORS_WINDOWS_H_

#include <windows.h>

#include <cstdint>

namespace korvat {

// The error of a failed CreateFileW: 53 for a missing file and every
// failure without a row of its own, 76 for a missing directory, 75 for
// access refused, 70 for a share or lock conflict, and the failures that
// the drive reports (71, 72, 68, 70, 57); 24 when the device is not ready.
uint8_t OpenErrorOfCode(DWORD code);

// The error of a failed ReadFile or CloseHandle: on a character device 24
// when it is not ready or timed out and 57 otherwise; on a file 70 for a
// share or lock conflict, the drive's own failures, and 75 otherwise.
uint8_t TransferErrorOfCode(DWORD code, bool character_device);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_HOST_ERRORS_WINDOWS_H_
