#ifndef KORVAT_CONSOLE_TERMINAL_TERMINAL_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_TERMINAL_HOST_H_

#include "console/terminal/console_flags.h"
#include "console/terminal/key_source.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/screen.h"

namespace korvat {

// The host side of the console's terminal, used by terminal.cc:
// terminal_posix.cc, terminal_windows.cc and terminal_web.cc.

// Keeps the keyboard's settings for raw mode and its end.
void KeepKeyboardSettings();

// Opens the echo screen as Terminal::Start describes it, on
// `standard_output` when it is the console's; null for none. The screen
// lives for the whole run.
Screen* OpenEchoScreen(const ConsoleFlags& flags, OutChannel& standard_output);

// The echo screen's size; false, and nothing changed, when the host cannot
// tell it.
bool ReadScreenSize(int& rows, int& columns);

// From now on a change of the screen's size is noted, and wakes a wait for
// a key (KeySource::Next calls its `on_interrupt`).
void WatchScreenSize();

// Whether the size changed since the last call.
bool TakeScreenSizeChange();

// The keyboard's raw mode; LeaveKeyboardRawMode is async-signal-safe.
void EnterKeyboardRawMode();
void LeaveKeyboardRawMode();

// The keyboard's raw mode given back while the program is stopped, and
// taken again when it is continued (RawMode::Suspend, Resume).
// Async-signal-safe.
void SuspendKeyboardRawMode();
void ResumeKeyboardRawMode();

// The keys of the keyboard (standard input in raw mode): the host's one
// keyboard.
KeySource& HostKeyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_TERMINAL_HOST_H_
