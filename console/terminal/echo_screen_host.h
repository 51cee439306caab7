// The host side of the echo screen and its size, one file a host.
#ifndef KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_
#define KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_

#include <memory>

#include "console/terminal/out_channel.h"
#include "host/screen.h"

namespace korvat {

// The host side of the console's echo screen and of its size, owned by the
// terminal: echo_screen_posix.cc, echo_screen_windows.cc and
// echo_screen_web.cc. The keyboard's side is keyboard_host.h.
class HostEchoScreen {
 public:
  virtual ~HostEchoScreen() = default;

  // Opens the echo screen on `standard_output`, the console's, whose
  // held text it flushes before it draws; with `on_keyboard_terminal`
  // (standard output redirected) on the host's own terminal of the
  // keyboard instead. Null when there is none. Terminal::Start chooses.
  // The screen lives as long as this object; its Restore is
  // async-signal-safe.
  virtual Screen* Open(OutChannel& standard_output,
                       bool on_keyboard_terminal) = 0;

  // The echo screen's size; false, and nothing changed, when the host
  // cannot tell it.
  virtual bool ReadSize(int& rows, int& columns) = 0;

  // From now on a change of the screen's size is noted, and wakes a wait
  // for a key (KeySource::Next calls its `on_interrupt`).
  virtual void WatchSize() = 0;

  // Whether the size changed since the last call.
  virtual bool TakeSizeChange() = 0;
};

std::unique_ptr<HostEchoScreen> MakeHostEchoScreen();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_ECHO_SCREEN_HOST_H_
