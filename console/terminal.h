#ifndef KORVAT_CONSOLE_TERMINAL_H_
#define KORVAT_CONSOLE_TERMINAL_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_decoder.h"

namespace korvat {

// Bytes for one file descriptor, held until Flush. A failed write drops
// what was held: output to a full disk or a closed pipe is lost, and the
// run goes on.
class OutChannel {
 public:
  explicit OutChannel(int fd) : fd_(fd) {}
  void Write(std::string_view bytes);
  void Put(char c) {
    if (length_ == sizeof(buffer_)) Flush();
    buffer_[length_++] = c;
  }
  void Flush();
  int fd() const { return fd_; }
  void set_fd(int fd) { fd_ = fd; }

 private:
  int fd_;
  size_t length_ = 0;
  char buffer_[4096];
};

// Standard output, through which all of the program's output goes.
OutChannel& StandardOutput();

// Sets up the terminal side of the console at start, after the console
// flags are taken: keeps the keyboard settings for their restoring, picks
// the screen where typed text is echoed (standard output when it is a
// terminal, else the controlling terminal when the keyboard is one, else
// none), reads its size and keeps the last row out of the scrolling.
void StartTerminal();

// The screen where the typed text is echoed and the function-key line
// shown; none when both standard streams are redirected.
OutChannel* EchoScreen();

// The width of an echo row: 80, or the screen's width when it is narrower.
int EchoRowWidth();
bool ScreenTakesUtf8();

// Handles a change of the screen's size (SIGWINCH): the text window and the
// function-key line follow the new size.
void FollowScreenSize();

// Ctrl-T: shows the function-key line on the last screen row, or clears it.
// The flag lasts for the whole run.
void FlipKeyLine();
bool KeyLineShown();

// The text of the function-key line for a screen `columns` wide: one field
// of 8 characters per key for columns / 8 keys, each the key's number and
// the blank-padded (here empty) label, and a blank.
std::string KeyLineText(int columns);

// The cursor shape while a line is edited: one for overwrite mode, another
// for insert mode; DefaultCursorShape gives the terminal's own back.
void SetCursorShape(bool insert_mode);
void DefaultCursorShape();

// The keyboard's raw mode while a line is edited: no echo, no canonical
// input, no signal keys, no flow control, so that every key arrives as its
// code. Typed-ahead keys are kept across the switch.
void EnterRawMode();
void LeaveRawMode();

// Gives the terminal back as it was at start: raw mode, the text window,
// the function-key line and the cursor shape. Async-signal-safe.
void RestoreTerminal();

// Keys from a terminal in raw mode, read in blocks and decoded. Bytes read
// beyond a key stay for the next one, also from one line to the next.
class KeyReader {
 public:
  KeyReader(int fd, uint8_t erase_character)
      : fd_(fd), erase_character_(erase_character) {}

  // Waits for the next key; none when the terminal's input has ended. A
  // signal that interrupts the wait calls `on_interrupt` first.
  std::optional<Key> Next(void (*on_interrupt)() = nullptr);

  // Whether another key, or part of one, is already waiting.
  bool KeyWaiting();

 private:
  // Reads what is there, waiting at most `milliseconds` (-1: no limit).
  // False when nothing came: the time ran out or the input ended.
  bool Fill(int milliseconds, void (*on_interrupt)());

  int fd_;
  uint8_t erase_character_;
  bool ended_ = false;
  size_t start_ = 0;
  size_t end_ = 0;
  uint8_t buffer_[256];
};

// How long the rest of an escape sequence may take to arrive; a lone Esc is
// known as such when nothing follows within this time.
inline constexpr int kSequenceWaitMilliseconds = 60;

// The keys of the keyboard (standard input in raw mode).
KeyReader& Keyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_H_
