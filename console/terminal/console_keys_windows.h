// Windows only: the keys of the console's input events.
#ifndef KORVAT_CONSOLE_TERMINAL_CONSOLE_KEYS_WINDOWS_H_
#define KORVAT_CONSOLE_TERMINAL_CONSOLE_KEYS_WINDOWS_H_

#include <windows.h>

#include <optional>

#include "console/terminal/key.h"

namespace korvat {

// The key that one key event of the console input gives, as the same Key
// that the terminal's bytes for it give on POSIX: a character with its
// code, or a named key, with Shift, Ctrl and Alt. None for an event that is
// no key of its own: a key going up, or Shift, Ctrl, Alt or a lock key
// alone. The character 0 to 255 comes from the event's Unicode character;
// a character beyond 255 has no code in the program's character set and
// gives an unknown key.
std::optional<Key> KeyOfConsoleEvent(const KEY_EVENT_RECORD& event);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_CONSOLE_KEYS_WINDOWS_H_
