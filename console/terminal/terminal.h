#ifndef KORVAT_CONSOLE_TERMINAL_TERMINAL_H_
#define KORVAT_CONSOLE_TERMINAL_TERMINAL_H_

#include <string>

#include "console/terminal/key_source.h"
#include "host/screen.h"

namespace korvat {

// The console's terminal: the screen where typed text is echoed, with its
// text window, function-key line and cursor shape, and the keyboard.

// Sets up the terminal side of the console at start, after the console
// flags are taken: keeps the keyboard settings for their restoring, picks
// the screen where typed text is echoed (standard output when it is a
// terminal, else the controlling terminal when the keyboard is one, else
// none), reads its size and keeps the last row out of the scrolling.
void StartTerminal();

// The screen where the typed text is echoed and the function-key line
// shown; none when both standard streams are redirected.
Screen* EchoScreen();

// The width of an echo row: 80, or the screen's width when it is narrower.
int EchoRowWidth();

// The rows of the line being edited, which a change of the screen's size
// lays out again.
class EchoRows {
 public:
  // The screen is now `columns` wide, its rows `row_width` (EchoRowWidth):
  // the line is shown again for the new width, and everything below it is
  // cleared.
  virtual void FollowWidth(Screen& screen, int columns, int row_width) = 0;

 protected:
  ~EchoRows() = default;
};

// The line being edited from now on; null once it is done.
void SetEchoRows(EchoRows* rows);

// Follows a change of the screen's size, if there was one: the text window,
// the line being edited and the function-key line follow the new size.
// `output_column` is CurrentColumn, where the cursor stands when no line is
// edited. Nothing in the text rows is erased: a terminal that grows may
// bring rows of its history into view and move the old key line up with
// them, so it is found below the text, not by its old row number.
void FollowScreenSize(int output_column);

// Ctrl-T: shows the function-key line on the last screen row, or clears it.
// The flag lasts for the whole run.
void FlipKeyLine();

// The text of the function-key line for a screen `columns` wide: one field
// of 8 characters per key for columns / 8 keys, each the key's number and
// the blank-padded (here empty) label, and a blank.
std::string KeyLineText(int columns);

// The cursor shape while a line is edited: one for overwrite mode, another
// for insert mode; DefaultCursorShape gives the terminal's own back.
void SetCursorShape(bool insert_mode);
void DefaultCursorShape();

// The keyboard's raw mode from the first line edited on: no echo, no
// canonical input, no signal keys, no flow control, so that every key
// arrives as its code. Typed-ahead keys are kept across the switch.
void EnterRawMode();
void LeaveRawMode();

// Gives the console's terminal back as it was at start: raw mode, the text
// window, the function-key line and the cursor shape. Async-signal-safe.
void RestoreConsoleTerminal();

// Job control. While the program is stopped the terminal is given back as
// at the end of the run; when it is continued the keyboard is raw again at
// once. Both async-signal-safe.
void SuspendConsoleTerminal();
void ResumeConsoleTerminal();

// When the program was continued since the last call: the text window is
// set again, `draw_line` draws the line being edited again (with its
// cursor shape), and the function-key line is shown again.
void FollowContinuation(void (*draw_line)());

// The keys of the keyboard (standard input in raw mode).
KeySource& Keyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_TERMINAL_H_
