#ifndef KORVAT_ERRORS_WRITE_ALL_H_
#define KORVAT_ERRORS_WRITE_ALL_H_

#include <string_view>

namespace korvat {

// Writes every byte of `bytes` to `fd`, again after an interrupted or
// partial write. A failed write (a full disk, a closed pipe) drops the rest:
// the program goes on as if it had been written. Async-signal-safe.
void WriteAll(int fd, std::string_view bytes);

}  // namespace korvat

#endif  // KORVAT_ERRORS_WRITE_ALL_H_
