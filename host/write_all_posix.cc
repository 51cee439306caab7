/*
 * Calls write on a shrinking view until it is empty or an error ends it.
 */
#include <unistd.h>

#include <cerrno>

#include "host/write_all_host.h"

namespace korvat {

void WriteAll(int stream, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(stream, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // After 3 of 10 bytes, 7 remain.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace korvat
