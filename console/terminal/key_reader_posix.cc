// The POSIX host's wait for the terminal's bytes: poll, then read.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "console/terminal/key_reader_host.h"

namespace korvat {

KeyBytes ReadKeyBytes(int stream, uint8_t* buffer, size_t size,
                      int milliseconds) {
  pollfd input{stream, POLLIN, 0};
  int ready = poll(&input, 1, milliseconds);
  if (ready < 0) {
    return {errno == EINTR ? KeyBytesResult::kInterrupted
                           : KeyBytesResult::kEnded};
  }
  if (ready == 0) return {KeyBytesResult::kTimedOut};
  // A descriptor that is not open makes poll return 1 rather than fail. POLLHUP and POLLERR are
  // left to read, which still gives the bytes sent before a hang-up.
  if (input.revents & POLLNVAL) return {KeyBytesResult::kEnded};
  ssize_t got = read(stream, buffer, size);
  if (got > 0) return {KeyBytesResult::kRead, static_cast<size_t>(got)};
  if (got < 0 && errno == EINTR) return {KeyBytesResult::kInterrupted};
  // On a non-blocking stream another reader may have taken the bytes since poll, so this can come
  // before `milliseconds` are over.
  if (got < 0 && errno == EAGAIN) return {KeyBytesResult::kTimedOut};
  return {KeyBytesResult::kEnded};
}

bool KeyBytesWaiting(int stream) {
  pollfd input{stream, POLLIN, 0};
  // poll also returns 1 for a hang-up or an error alone, which is no byte.
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

}  // namespace korvat
