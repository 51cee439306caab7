// The data file's host side: full names, opening, reading and closing files.
#ifndef KORVAT_DATAFILE_FILE_SYSTEM_HOST_H_
#define KORVAT_DATAFILE_FILE_SYSTEM_HOST_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "datafile/file_name.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The data file's host side (file_system_posix.cc for the POSIX host
// and the browser, file_system_windows.cc): opening, reading and closing a
// file or device, the current drive and directory, and the program's errors
// for the host's failures. A handle is the host's small integer for an
// open file; a host error is the host's own code for a failed transfer,
// which TransferFailureError turns into the program's error. Each host file
// says how the full names meet its file system.

// The drive of a name without one: the drive of the process's working
// directory (C where the host has no drives).
char CurrentDrive();

// The current directory of `drive` as the host keeps it, for a name on that
// drive that does not begin at the root and for the open of any name on it
// (QualifyFileName reads it once for both).
DriveDirectory ReadDriveDirectory(char drive);

// The working directory as the current drive's current directory; a component
// that the name rules refuse is shown by its ShortAlias. Null when the host
// cannot give it (the directory was removed).
std::optional<WorkingDirectory> ReadWorkingDirectory();

// Opens the file of `name.full` for reading only and gives its handle; the
// components that are those of the current directory that `name.drive`
// holds are followed by their host names. Every
// failure raises its error at `where`: 76 for a directory that is missing or
// is no directory (and for a drive the host does not have), 53 for a
// missing file or when no handle is left, 75 for a directory named as the
// file or access refused, 70 for a file that another holds locked, 57 for
// an I/O error, 68 for a name that no device stands behind. A FIFO waits
// for its writer, as every reader of one does; a device or a terminal opens
// at once. Reads of the handle wait for their bytes.
int OpenHostFile(const QualifiedName& name, FailurePoint where);

// Opens the host's first (`port` 0) or second (1) serial port for reading
// only; error 68 when it cannot be opened.
int OpenSerialPort(int port, FailurePoint where);

// Whether open `handle` is the file that `host_name` names, relative to
// the working directory: the same file, not one of the same contents.
// False when that name names nothing.
bool IsFileNamed(int handle, const std::string& host_name);

// Whether `handle` is a character device rather than a disk file.
bool IsCharacterDevice(int handle);

// Whether `handle` is a file on a disk, which a read to its end cannot keep
// waiting (no FIFO, pipe or device).
bool IsDiskFile(int handle);

// What one read brought: `count` bytes (0 at the end of the data), or the
// host error of a failed read.
struct HostRead {
  size_t count = 0;
  int error = 0;  // 0 when the read succeeded
};

// Reads up to `size` bytes, as one read of the host. An interrupted read is
// repeated, and so is one that finds no byte ready.
HostRead ReadHostBytes(int handle, uint8_t* buffer, size_t size);

// Closes `handle`; the host error when the close failed, else 0. The handle
// is released either way. Async-signal-safe.
int CloseHostFile(int handle);

// The error of a failed read or release of the handle, from the host
// error: 57 on a character device (24 when it reports a timeout); for a file
// 57 for an I/O error, 70 for a lock conflict, 71 and 72 for a missing or
// unknown medium, 68 for a missing unit, and 75 otherwise.
uint8_t TransferFailureError(int error, bool character_device);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_FILE_SYSTEM_HOST_H_
