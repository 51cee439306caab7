#include <windows.h>

#include <atomic>

#include "console/terminal/console_keys_windows.h"
#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "errors/console_flags.h"
#include "host/console_screen_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// Set when the keyboard reads a change of the console's size.
std::atomic<bool> size_changed{false};

}  // namespace

Screen* OpenEchoScreen() {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (OutputIsConsole()) {
    handle = HandleOf(kStandardOutputStream);
  } else if (InputIsConsole()) {
    // Standard output is redirected: the echo goes to the console's own
    // screen.
    handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  ConsoleScreen& screen = ProgramConsole();
  screen.Open(handle);
  if (!screen.open()) return nullptr;
  // The echo is drawn after the text held for standard output.
  screen.FlushHeldTextWith([] { StandardOutput().Flush(); });
  return &screen;
}

bool ReadScreenSize(int& rows, int& columns) {
  return ProgramConsole().Size(rows, columns);
}

// The keyboard reads the console's size events while a line is edited.
void WatchScreenSize() {}

bool TakeScreenSizeChange() { return size_changed.exchange(false); }

void NoteScreenSizeChange() { size_changed = true; }

}  // namespace korvat
