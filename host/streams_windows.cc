// The Windows host's standard streams: binary mode, the terminal test, reads.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>

#include "host/handles_windows.h"
#include "host/streams_host.h"

namespace korvat {

void KeepStandardStreamsUntranslated() {
  for (FILE* stream : {stdin, stdout, stderr}) {
    _setmode(_fileno(stream), _O_BINARY);
  }
}

// The console, not merely a character device: the null device is one too.
bool StreamIsTerminal(int stream) { return IsConsoleHandle(HandleOf(stream)); }

bool StreamIsRegularFile(int stream) {
  return GetFileType(HandleOf(stream)) == FILE_TYPE_DISK;
}

// A pipe whose writer has gone reads as its end.
size_t ReadStream(int stream, uint8_t* buffer, size_t size, int* error) {
  DWORD got = 0;
  if (error != nullptr) *error = 0;
  if (!ReadFile(HandleOf(stream), buffer, static_cast<DWORD>(size), &got,
                nullptr)) {
    DWORD code = GetLastError();
    if (error != nullptr && code != ERROR_BROKEN_PIPE &&
        code != ERROR_HANDLE_EOF) {
      *error = static_cast<int>(code);
    }
    return 0;
  }
  return got;
}

void MoveStreamOffsetBack(int stream, size_t count) {
  LARGE_INTEGER back;
  back.QuadPart = -static_cast<LONGLONG>(count);
  SetFilePointerEx(HandleOf(stream), back, nullptr, FILE_CURRENT);
}

}  // namespace korvat
