// The host side of the echo screen and its size, one file a host.
#ifndef KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_

#include "host/screen.h"

namespace korvat {

// The host side of the console's echo screen and of its size, used by
// terminal.cc: echo_screen_posix.cc, echo_screen_windows.cc and
// echo_screen_web.cc. The keyboard's side is keyboard_host.h.

// Opens the echo screen as StartTerminal describes it; null for none.
// The screen lives for the whole run.
Screen* OpenEchoScreen();

// The echo screen's size; false, and nothing changed, when the host cannot
// tell it.
bool ReadScreenSize(int& rows, int& columns);

// From now on a change of the screen's size is noted, and wakes a wait for
// a key (KeySource::Next calls its `on_interrupt`).
void WatchScreenSize();

// Whether the size changed since the last call.
bool TakeScreenSizeChange();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_
