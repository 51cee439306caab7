// The host side of the keyboard: its settings and raw mode, per host.
#ifndef KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_

#include "console/terminal/key_source.h"

namespace korvat {

// The host side of the console's keyboard, used by terminal.cc. A keyboard
// that is a terminal sending bytes, on the POSIX host and in the browser, is
// byte_keyboard.cc (its keys decoded by KeyReader); the Windows console's
// key events are keyboard_windows.cc.

// Keeps the keyboard's settings for raw mode and its end.
void KeepKeyboardSettings();

// The keyboard's raw mode; LeaveKeyboardRawMode is async-signal-safe.
void EnterKeyboardRawMode();
void LeaveKeyboardRawMode();

// The keyboard's raw mode given back while the program is stopped, and
// taken again when it is continued (RawMode::Suspend, Resume).
// Async-signal-safe.
void SuspendKeyboardRawMode();
void ResumeKeyboardRawMode();

// The keys of the keyboard (standard input in raw mode): the host's one
// keyboard, made at its first use, after KeepKeyboardSettings.
KeySource& HostKeyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_
