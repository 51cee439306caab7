// The serial ports of a one-drive host: their device paths and their open.
#ifndef KORVAT_DATAFILE_SERIAL_PORT_ONE_DRIVE_H_
#define KORVAT_DATAFILE_SERIAL_PORT_ONE_DRIVE_H_

// The POSIX host and the browser's (file_system_posix.cc).

#include "errors/program_end/failure_point.h"

namespace korvat {

// COM1 and COM2.
inline constexpr const char* kSerialPortPaths[] = {"/dev/ttyS0", "/dev/ttyS1"};

// Opens the character device at `path` as a serial port, for reading only,
// without waiting for a carrier, and then with its reads waiting for their
// bytes; error 68 when it cannot be opened or is no character device.
int OpenSerialDevice(const char* path, FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_SERIAL_PORT_ONE_DRIVE_H_
