// The run-time errors of the data file's host failures on a one-drive host.
#ifndef KORVAT_DATAFILE_HOST_ERRORS_ONE_DRIVE_H_
#define KORVAT_DATAFILE_HOST_ERRORS_ONE_DRIVE_H_

// The POSIX host and the browser's (file_system_posix.cc): the host
// errors are errno values.

#include <cerrno>
#include <cstdint>

namespace korvat {

// Linux's codes for a drive with no medium and for a medium it cannot
// read; on a host without them, values that no failure gives.
#if defined(ENOMEDIUM)
inline constexpr int kNoMediumCode = ENOMEDIUM;
#else
inline constexpr int kNoMediumCode = -1;
#endif
#if defined(EMEDIUMTYPE)
inline constexpr int kWrongMediumCode = EMEDIUMTYPE;
#else
inline constexpr int kWrongMediumCode = -2;
#endif

// The error of a failed open: 53 for a missing file, no descriptor left and
// every failure without a row of its own, 76 for a component that is no
// directory, 75 for access refused or a directory named as the file, 70
// for a lease another holds or a read-only file system, 24 for a timeout,
// and the failures that the drive reports (57, 70, 68, 71, 72).
uint8_t OpenFailureError(int error);

// The error of a failed look-up of a directory on the way to the file: 76
// for a missing directory, a component that is no directory or a loop of
// links; otherwise as for an open.
uint8_t DirectoryFailureError(int error);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_HOST_ERRORS_ONE_DRIVE_H_
