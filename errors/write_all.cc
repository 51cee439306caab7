/*
 * Calls write on a shrinking view until it is empty or a write fails.
 */
#include "errors/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace korvat {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // If 3 of 10 bytes went out, the next write starts at the fourth.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace korvat
