// The host's standard stream numbers, and the write of every byte.
#ifndef KORVAT_HOST_WRITE_ALL_HOST_H_
#define KORVAT_HOST_WRITE_ALL_HOST_H_

#include <string>
#include <string_view>

namespace korvat {

// The host's numbers of the standard streams. Every host numbers its open
// streams with small integers: the POSIX host by its file descriptors.
inline constexpr int kStandardInputStream = 0;
inline constexpr int kStandardOutputStream = 1;
inline constexpr int kStandardErrorStream = 2;

// Writes every byte of `bytes` to `stream`, again after an interrupted or
// partial write. A failed write (a full disk, a closed pipe) drops the rest:
// the program goes on as if it had been written. The first failure on
// standard output is kept for the end of the run. Async-signal-safe.
void WriteAll(int stream, std::string_view bytes);

// The first failure of a write to standard output so far, as the host's
// error code; 0 while every write has succeeded.
int StandardOutputWriteError();

// Whether host error `error` is a pipe whose reader has gone.
bool IsClosedPipeError(int error);

// The host's text for error `error` of a write or a read, as "No space left
// on device".
std::string WriteErrorText(int error);

}  // namespace korvat

#endif  // KORVAT_HOST_WRITE_ALL_HOST_H_
