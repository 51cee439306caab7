// For the tests of the data file's reads: a Windows file handle's offset.
#include <windows.h>

#include "datafile/handle_position_host.h"
#include "host/handles_windows.h"

namespace korvat {

int64_t HandlePosition(int handle) {
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(HandleOf(handle), LARGE_INTEGER{}, &position,
                        FILE_CURRENT)) {
    return -1;
  }
  return position.QuadPart;
}

}  // namespace korvat
