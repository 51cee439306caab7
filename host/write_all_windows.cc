#include <windows.h>

#include <algorithm>

#include "host/console_window_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {

// Bytes go out as they are, with no translation: the program writes its own
// CR LF. On the console they are drawn by the console window, which keeps
// the last row out of the scrolling.
void WriteAll(int stream, std::string_view bytes) {
  HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE) return;
  if (IsConsoleHandle(handle)) {
    ConsoleWindow& console = ProgramConsole();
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
    if (!WriteFile(handle, bytes.data(), size, &written, nullptr) ||
        written == 0) {
      return;
    }
    bytes.remove_prefix(written);
  }
}

}  // namespace korvat
