// For the tests of the data file's reads: how far the host's reads of a
// handle have gone.
#ifndef KORVAT_DATAFILE_HANDLE_POSITION_HOST_H_
#define KORVAT_DATAFILE_HANDLE_POSITION_HOST_H_

#include <cstdint>

namespace korvat {

// The offset of the open disk file `handle` (a handle of OpenHostFile): the
// bytes that its reads have taken. On the descriptors of the POSIX host and
// of Node (handle_position_descriptor_test.cc) and on Windows' handles
// (handle_position_windows_test.cc).
int64_t HandlePosition(int handle);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_HANDLE_POSITION_HOST_H_
