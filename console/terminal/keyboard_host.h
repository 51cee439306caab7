// The host side of the keyboard: its settings, its raw mode and its keys.
#ifndef KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_

#include <memory>

#include "console/terminal/key_source.h"

namespace korvat {

// The host's keyboard, owned by the terminal. A keyboard that is a
// terminal sending bytes, on the POSIX host and in the browser, is
// byte_keyboard.cc (its keys decoded by KeyReader); the Windows console's
// key events are keyboard_windows.cc.
class HostKeyboard {
 public:
  virtual ~HostKeyboard() = default;

  // Keeps the keyboard's settings for raw mode and its end.
  virtual void KeepSettings() = 0;

  // The keyboard's raw mode; LeaveRawMode is async-signal-safe.
  virtual void EnterRawMode() = 0;
  virtual void LeaveRawMode() = 0;

  // The raw mode given back while the program is stopped, and taken again
  // when it is continued (RawMode::Suspend, Resume). Async-signal-safe.
  virtual void SuspendRawMode() = 0;
  virtual void ResumeRawMode() = 0;

  // The keys of the keyboard (standard input in raw mode), made at their
  // first use, after KeepSettings.
  virtual KeySource& Keys() = 0;
};

std::unique_ptr<HostKeyboard> OpenHostKeyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEYBOARD_HOST_H_
