// The reads of the standard streams through POSIX descriptors.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/streams_host.h"

// The reads of the standard streams through POSIX descriptors: the POSIX
// host's own, and the browser's and Node's through their runtime's POSIX
// layer, which under Node reads the process's own stream.

namespace korvat {

bool StreamIsRegularFile(int stream) {
  struct stat status;
  return fstat(stream, &status) == 0 && S_ISREG(status.st_mode);
}

size_t ReadStream(int stream, uint8_t* buffer, size_t size, int* error) {
  ssize_t got;
  do {
    got = read(stream, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (error != nullptr) *error = got < 0 ? errno : 0;
  return got > 0 ? static_cast<size_t>(got) : 0;
}

void MoveStreamOffsetBack(int stream, size_t count) {
  lseek(stream, -static_cast<off_t>(count), SEEK_CUR);
}

}  // namespace korvat
