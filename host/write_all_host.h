#ifndef KORVAT_HOST_WRITE_ALL_HOST_H_
#define KORVAT_HOST_WRITE_ALL_HOST_H_

#include <string_view>

namespace korvat {

// The host's numbers of the standard streams. Every host numbers its open
// streams with small integers: the POSIX host by its file descriptors.
inline constexpr int kStandardInputStream = 0;
inline constexpr int kStandardOutputStream = 1;

// Writes every byte of `bytes` to `stream`, again after an interrupted or
// partial write. A failed write (a full disk, a closed pipe) drops the rest:
// the program goes on as if it had been written. Async-signal-safe.
void WriteAll(int stream, std::string_view bytes);

}  // namespace korvat

#endif  // KORVAT_HOST_WRITE_ALL_HOST_H_
