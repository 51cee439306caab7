#ifndef KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_

#include <optional>

#include "console/terminal/key.h"

namespace korvat {

// The keys of the keyboard while a line is edited, as Key values. The
// POSIX host decodes them from the terminal's bytes (KeyReader); a host with
// key events of its own makes the same values from them.
class KeySource {
 public:
  // Waits for the next key; none when the keyboard's input has ended. A
  // signal (a resize of the screen) that interrupts the wait calls
  // `on_interrupt` first.
  virtual std::optional<Key> Next(void (*on_interrupt)() = nullptr) = 0;

  // Whether another key, or part of one, is already waiting.
  virtual bool KeyWaiting() = 0;

  // Drops every key typed and not read yet.
  virtual void DiscardWaiting() = 0;

 protected:
  ~KeySource() = default;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_
