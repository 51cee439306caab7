// The host side of KeyReader: waiting for the keyboard's bytes, per host.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_READER_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_READER_HOST_H_

#include <cstddef>
#include <cstdint>

namespace korvat {

// The host side of KeyReader, used by key_reader.cc: key_reader_posix.cc
// and key_reader_web.cc. A Windows console has key events instead
// (keyboard_windows.cc).

// What one wait for the terminal's bytes brought.
enum class KeyBytesResult : uint8_t {
  kRead,         // `count` bytes, at least one
  kTimedOut,     // nothing within the time
  kInterrupted,  // a signal woke the wait
  kEnded,        // the end of input, a hang-up or a read error
};
struct KeyBytes {
  KeyBytesResult result;
  size_t count = 0;
};

// Waits at most `milliseconds` (-1: no limit) for bytes on `stream`, then
// reads up to `size` of them into `buffer`.
KeyBytes ReadKeyBytes(int stream, uint8_t* buffer, size_t size,
                      int milliseconds);

// Whether a byte can be read from `stream` without waiting.
bool KeyBytesWaiting(int stream);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_READER_HOST_H_
