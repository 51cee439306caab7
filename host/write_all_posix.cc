// WriteAll on the POSIX host: write again until every byte is out.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "host/write_all_host.h"

namespace korvat {
namespace {

// Written by WriteAll, which may run in a signal handler.
volatile sig_atomic_t output_write_error = 0;

}  // namespace

void WriteAll(int stream, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(stream, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // Another holder of the descriptor made it non-blocking: wait until
        // it takes more, as a blocking write would have.
        pollfd ready{stream, POLLOUT, 0};
        if (poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
      }
      if (stream == kStandardOutputStream && output_write_error == 0) {
        output_write_error = errno;
      }
      return;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

int StandardOutputWriteError() { return output_write_error; }

bool IsClosedPipeError(int error) { return error == EPIPE; }

std::string WriteErrorText(int error) { return std::strerror(error); }

}  // namespace korvat
