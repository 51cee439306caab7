// The Windows console's key presses, and whether the program takes its keys.
#include "host/console_input_windows.h"

#include <atomic>

#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// Read by the console's control handler, which runs on a thread of its own.
std::atomic<bool> console_takes_keys{false};

bool IsModifierOrLock(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool IsKeyPress(const KEY_EVENT_RECORD& event) {
  if (!event.bKeyDown) {
    return event.wVirtualKeyCode == VK_MENU && event.uChar.UnicodeChar != 0;
  }
  // Arrows and function keys carry no character and pass by their key code; a modifier passes only
  // when its event carries a character.
  return event.uChar.UnicodeChar != 0 ||
         !IsModifierOrLock(event.wVirtualKeyCode);
}

bool ConsoleTakesKeys() { return console_takes_keys.load(); }

void NoteConsoleTakesKeys(bool taking) { console_takes_keys = taking; }

void PutBreakKey() {
  constexpr WCHAR kCtrlC = 3;
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = TRUE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = 'C';
  record.Event.KeyEvent.uChar.UnicodeChar = kCtrlC;
  record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
  DWORD written = 0;
  WriteConsoleInputW(HandleOf(kStandardInputStream), &record, 1, &written);
}

}  // namespace korvat
