// Where the line editor's keys come from, and what interrupts the wait.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_

#include <optional>

#include "console/terminal/key.h"
#include "host/screen.h"

namespace korvat {

// What a signal that wakes the wait for a key asks for (a resize of the
// screen, a continuation): shown before the wait goes on.
class Interruption {
 public:
  virtual void Follow() = 0;
  // How long the wait may last before Follow is called all the same: a run
  // continued in the background is not told when `fg` gives it the
  // terminal (a shell sends no SIGCONT to a job it knows is running), so it
  // looks again now and then; -1 for no limit.
  virtual int FollowEveryMilliseconds() const { return -1; }

 protected:
  ~Interruption() = default;
};

// The keys of the keyboard while a line is edited, as Key values. The
// POSIX host decodes them from the terminal's bytes (KeyReader); a host with
// key events of its own makes the same values from them.
class KeySource {
 public:
  // Waits for the next key; none when the keyboard's input has ended. A
  // signal (a resize of the screen) that interrupts the wait calls
  // `on_interrupt` first.
  virtual std::optional<Key> Next(Interruption* on_interrupt = nullptr) = 0;

  // Whether another key, or part of one, is already waiting.
  virtual bool KeyWaiting() = 0;

  // Drops every key typed and not read yet.
  virtual void DiscardWaiting() = 0;

  // --- The terminal's replies to questions (Screen::Ask), on a keyboard
  // that is a terminal sending bytes; a keyboard of other keys has none.

  // The questions of `questions` (a mask of TerminalQuestion) were sent:
  // their replies are taken out of the keys from now on, whenever they
  // come, until StopAwaiting.
  virtual void ExpectReplies(uint8_t /*questions*/) {}
  virtual void StopAwaiting(uint8_t /*questions*/) {}
  // Waits at most `milliseconds` for the reply to `question`, keeping the
  // keys that come before it for Next; whether it came.
  virtual bool AwaitReply(TerminalQuestion /*question*/, int /*milliseconds*/) {
    return false;
  }
  // The last reply to `question` (DecodedReply's numbers): whether one
  // came since the question was expected.
  virtual bool Reply(TerminalQuestion /*question*/, int& /*first*/,
                     int& /*second*/) {
    return false;
  }

 protected:
  ~KeySource() = default;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_SOURCE_H_
