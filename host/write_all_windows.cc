// WriteAll on Windows: the console screen, or WriteFile for the rest.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "host/console_screen_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The console's end of the run writes from another thread, hence atomic.
std::atomic<DWORD> output_write_error{0};

void NoteFailure(int stream, DWORD error) {
  DWORD none = 0;
  if (stream == kStandardOutputStream) {
    output_write_error.compare_exchange_strong(none, error);
  }
}

}  // namespace

// Bytes go out as they are, with no translation: the program writes its own
// CR LF. On the console they are drawn by the console screen, which keeps
// the last row out of the scrolling.
void WriteAll(int stream, std::string_view bytes) {
  HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE) {
    NoteFailure(stream, ERROR_INVALID_HANDLE);
    return;
  }
  // Standard error, which only the notes at the end of the run use, goes
  // past the console window, as the C library's own lines do.
  if (stream != kStandardErrorStream && IsConsoleHandle(handle)) {
    ConsoleScreen& console = ProgramConsole();
    console.Open(handle);
    if (console.handle() == handle) {
      console.WriteText(bytes);
      return;
    }
  }
  constexpr size_t kLargestWrite = 1 << 30;
  while (!bytes.empty()) {
    DWORD written = 0;
    DWORD size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr)) {
      NoteFailure(stream, GetLastError());
      return;
    }
    if (written == 0) {
      NoteFailure(stream, ERROR_WRITE_FAULT);
      return;
    }
    bytes.remove_prefix(written);
  }
}

int StandardOutputWriteError() {
  return static_cast<int>(output_write_error.load());
}

// A pipe whose reader has gone: Windows says the pipe is being closed (no
// data) or broken; Wine, that it is no longer connected.
bool IsClosedPipeError(int error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
         error == ERROR_PIPE_NOT_CONNECTED;
}

// The texts of the POSIX host for the failures that both hosts know, so
// that the line reads the same; the system's own text for the rest.
std::string WriteErrorText(int error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "No space left on device";
    case ERROR_INVALID_HANDLE:
      return "Bad file descriptor";
    case ERROR_FILE_TOO_LARGE:
      return "File too large";
    default:
      break;
  }
  char text[256] = {};
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
  // The system's text ends with a line end and often a full stop.
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace korvat
