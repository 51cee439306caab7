// For the tests of the data file's reads: a descriptor's offset.
#include <unistd.h>

#include "datafile/handle_position_host.h"

namespace korvat {

int64_t HandlePosition(int handle) { return lseek(handle, 0, SEEK_CUR); }

}  // namespace korvat
