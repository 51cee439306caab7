// The host's standard streams besides writing: terminals, reads, line ends.
#ifndef KORVAT_HOST_STREAMS_HOST_H_
#define KORVAT_HOST_STREAMS_HOST_H_

#include <cstddef>
#include <cstdint>

namespace korvat {

// The host's side of the standard streams besides writing (write_all_host.h),
// in streams_posix.cc, streams_windows.cc and streams_web.cc; the reads, the
// same on the POSIX host and in the browser, in stream_reads_posix.cc.
// Streams are numbered as in write_all_host.h.

// Makes the C library's standard input, output and error pass their bytes
// as they are, as the program's own writes do: the text that the command
// line asks for ends its lines with LF on every host. Nothing to do on
// POSIX; Windows has them translate LF to CR LF otherwise.
void KeepStandardStreamsUntranslated();

// Whether `stream` is a terminal: the keyboard or a screen.
bool StreamIsTerminal(int stream);

// Whether `stream` is a regular disk file, whose offset can be moved.
bool StreamIsRegularFile(int stream);

// Reads up to `size` bytes as one read, again after an interruption; 0 at
// the end of the stream and after a read error, which ends it as well, and
// then the host's error in `error` when it is given (0 at the end).
size_t ReadStream(int stream, uint8_t* buffer, size_t size,
                  int* error = nullptr);

// Moves the offset of a regular file back by `count` bytes.
// Async-signal-safe.
void MoveStreamOffsetBack(int stream, size_t count);

}  // namespace korvat

#endif  // KORVAT_HOST_STREAMS_HOST_H_
