// Windows only: key events of the console, made up for the tests of keys.
#ifndef KORVAT_TESTS_UNIT_KIT_CONSOLE_KEY_EVENT_WINDOWS_H_
#define KORVAT_TESTS_UNIT_KIT_CONSOLE_KEY_EVENT_WINDOWS_H_

#include <windows.h>

namespace korvat::unit_kit {

// The states of the control keys that the tests press with a key.
inline constexpr DWORD kNone = 0;
inline constexpr DWORD kShiftDown = SHIFT_PRESSED;
inline constexpr DWORD kCtrlDown = LEFT_CTRL_PRESSED;
inline constexpr DWORD kRightCtrlDown = RIGHT_CTRL_PRESSED;
inline constexpr DWORD kAltDown = LEFT_ALT_PRESSED;
inline constexpr DWORD kAltGrDown = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// One key going down (or up), as the console reports it.
inline KEY_EVENT_RECORD Event(WORD virtual_key, WCHAR character,
                              DWORD control_keys, BOOL down = TRUE) {
  KEY_EVENT_RECORD event{};
  event.bKeyDown = down;
  event.wRepeatCount = 1;
  event.wVirtualKeyCode = virtual_key;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = control_keys;
  return event;
}

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_CONSOLE_KEY_EVENT_WINDOWS_H_
