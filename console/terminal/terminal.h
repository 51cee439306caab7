// The console's terminal: its streams, its echo screen and its keyboard.
#ifndef KORVAT_CONSOLE_TERMINAL_TERMINAL_H_
#define KORVAT_CONSOLE_TERMINAL_TERMINAL_H_

#include <atomic>
#include <csignal>
#include <memory>
#include <string>

#include "console/terminal/console_flags.h"
#include "console/terminal/echo_screen_host.h"
#include "console/terminal/key_source.h"
#include "console/terminal/keyboard_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/redirected_input.h"
#include "host/screen.h"
#include "host/write_all_host.h"

namespace korvat {

// What the terminal did with its rows when its width changed, as far as
// it is known.
struct ResizedRows {
  int old_columns = 80;
  // Where the terminal says its cursor now is, from 1; 0 when it was not
  // asked or did not say.
  int cursor_row = 0;
  int cursor_column = 0;
  // Whether the terminal is known to keep its rows as they were, cut at a
  // narrower width (xterm, the Linux console), rather than wrap its lines
  // again at the new width.
  bool kept = false;
};

// The rows of the line being edited, which a change of the screen's size
// lays out again.
class EchoRows {
 public:
  // The screen is now `columns` wide, its rows `row_width` (EchoRowWidth):
  // the line is shown again for the new width where `rows` says the
  // terminal has put it, and everything below it is cleared (a line
  // taller than a reflowing screen is left as the terminal shows it).
  // Returns whether the terminal kept its rows, as far as its cursor tells.
  virtual bool FollowWidth(Screen& screen, int columns, int row_width,
                           const ResizedRows& rows) = 0;

 protected:
  ~EchoRows() = default;
};

// The line being edited, drawn again after the program was continued, in
// rows `row_width` wide (EchoRowWidth), which may have changed meanwhile;
// `on_own_row` when the stop moved the cursor past the text, so that the
// shell's lines came below it and the cursor stands on a row of its own.
class LineRedraw {
 public:
  virtual void Redraw(int row_width, bool on_own_row) = 0;

 protected:
  ~LineRedraw() = default;
};

// The console's terminal: the standard streams, the screen where typed
// text is echoed, with its text window, function-key line and cursor
// shape, and the keyboard. One per run, owned by the console.
class Terminal {
 public:
  // The host's own: standard output and standard input, the echo screen
  // the host opens, its keyboard and its raw mode.
  explicit Terminal(ConsoleFlags flags);

  // A terminal of the caller's own, which touches nothing of the host's:
  // output to `parts.output`, keys from `parts.keys`, the echo on
  // `parts.echo_screen` (none when null) of the size given, redirected
  // input from host stream `parts.input_stream`; no raw mode.
  struct Parts {
    ByteSink& output;
    KeySource& keys;
    Screen* echo_screen = nullptr;
    int rows = 24;
    int columns = 80;
    int input_stream = kStandardInputStream;
  };
  Terminal(ConsoleFlags flags, const Parts& parts);

  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool InputIsConsole() const { return flags_.input_is_console; }
  bool OutputIsConsole() const { return flags_.output_is_console; }

  // Standard output, through which all of the program's output goes, and
  // standard input when it is not the keyboard.
  ByteSink& StandardOutput() { return output_; }
  // The host's standard output as the channel it is, so that the output's
  // short texts are copied in place without a call; null on a terminal of
  // the caller's own.
  OutChannel* HostStandardOutput() {
    return on_host_ ? &standard_output_ : nullptr;
  }
  RedirectedInput& StandardInput() { return standard_input_; }

  // Sets up the terminal side of the console at start: keeps the keyboard
  // settings for their restoring, picks the screen where typed text is
  // echoed (standard output when it is a terminal, else the controlling
  // terminal when the keyboard is one, else none), reads its size and
  // keeps the last row out of the scrolling.
  void Start();

  // The screen where the typed text is echoed and the function-key line
  // shown; none when both standard streams are redirected.
  Screen* EchoScreen() const { return echo_screen_; }

  // The width of an echo row: 80, or the screen's width when it is
  // narrower; wider than any line on a screen that cannot move across rows.
  int EchoRowWidth() const;

  // The line being edited from now on; null once it is done, and an end or
  // a stop no longer moves past it.
  void SetEchoRows(EchoRows* rows);

  // Follows a change of the screen's size, if there was one: the text
  // window, the line being edited and the function-key line follow the new
  // size. `output_column` is CurrentColumn, where the cursor stands when no
  // line is edited. Nothing in the text rows is erased: a terminal that
  // grows may bring rows of its history into view and move the old key
  // line up with them, so it is found below the text, not by its old row
  // number.
  void FollowScreenSize(int output_column);
  // The same for a screen now `rows` x `columns`, as the caller has learnt:
  // a terminal of the caller's own is told its new size so.
  void FollowNewSize(int rows, int columns, int output_column);

  // Ctrl-T: shows the function-key line on the last screen row, or clears
  // it. The flag lasts for the whole run.
  void FlipKeyLine();

  // The cursor shape while a line is edited: one for overwrite mode,
  // another for insert mode; DefaultCursorShape gives the terminal's own
  // back.
  void SetCursorShape(bool insert_mode);
  void DefaultCursorShape();

  // The keyboard's raw mode from the first line edited on: no echo, no
  // canonical input, no signal keys, no flow control, so that every key
  // arrives as its code. Typed-ahead keys are kept across the switch. The
  // first time, a terminal that can be asked is asked its cursor shape
  // and its name; Alt with a key is sent as ESC and the key from then on.
  void EnterRawMode();
  void LeaveRawMode();

  // Gives the console's terminal back as it was at start: raw mode, the
  // text window, the function-key line and the cursor shape; a line being
  // typed is passed first, and a line end follows it, so that what the
  // shell writes next stands below it. Async-signal-safe.
  void Restore();

  // Job control. While the program is stopped the terminal is given back
  // as at the end of the run, the cursor past the line being typed (with no
  // line end: a shell writes its own); when it is continued the keyboard is raw
  // again at once, whatever stopped it and whatever ran meanwhile. A job
  // continued in the background touches nothing: the terminal is the
  // shell's until the job is continued in the foreground (Resume returns
  // false). Both async-signal-safe.
  void Suspend();
  bool Resume();

  // Whether the run's process group has the terminal now (OwnsTerminal);
  // true when neither standard stream is a terminal. Async-signal-safe.
  bool InForeground() const;

  // When the program was continued since the last call: the screen's size
  // is read again, the text window is set again, `line` draws the line
  // being edited again (with its cursor shape) for the size, and the
  // function-key line is shown again.
  void FollowContinuation(LineRedraw* line);

  // Whether the run was continued in the background and has not had the
  // terminal again since: the key wait then looks now and then whether it
  // is in the foreground (FollowContinuation).
  bool AwaitsForeground() const { return awaits_foreground_ != 0; }

  // The keys of the keyboard (standard input in raw mode).
  KeySource& Keyboard();

 private:
  void SetTextWindow(Screen& screen);
  void ShowKeyLine(Screen& screen);
  void ClearKeyLine(Screen& screen);
  void ClearBelowOutput(Screen& screen, int output_column);
  void AskTerminal(Screen& screen);
  ResizedRows AskCursorPosition(Screen& screen, int old_columns,
                                bool width_changed);

  const ConsoleFlags flags_;
  // Whether the host's streams, screen and keyboard are in use.
  const bool on_host_;
  // The host's side, made by Start; the keyboard is also reached by
  // Restore, which may run in a signal handler.
  std::unique_ptr<HostKeyboard> host_keyboard_;
  std::unique_ptr<HostEchoScreen> host_screen_;
  std::atomic<HostKeyboard*> keyboard_{nullptr};
  static_assert(std::atomic<HostKeyboard*>::is_always_lock_free);
  OutChannel standard_output_{kStandardOutputStream};
  ByteSink& output_;
  KeySource* const keys_;  // null for the host's keyboard
  Screen* const own_screen_ = nullptr;
  RedirectedInput standard_input_;
  // The screen is also reached by Restore, which may run in a signal
  // handler.
  std::atomic<Screen*> echo_screen_{nullptr};
  static_assert(std::atomic<Screen*>::is_always_lock_free);
  bool key_line_on_ = false;     // the Ctrl-T flag
  bool key_line_shown_ = false;  // on the screen now
  int screen_rows_ = 24;
  int screen_columns_ = 80;
  // The keys were taken from the echo screen's terminal: it was asked its
  // cursor shape and name, and sends Alt as ESC while the run has it.
  bool keys_taken_ = false;
  // Known to keep its rows on a resize (ResizedRows::kept).
  bool rows_kept_ = false;
  // Set when the program is continued after a stop, from a signal handler.
  volatile sig_atomic_t continued_ = 0;
  // Set when continued in the background, from a signal handler.
  volatile sig_atomic_t awaits_foreground_ = 0;
  // Set when a stop moved the cursor past the line being typed.
  volatile sig_atomic_t stopped_past_text_ = 0;
  EchoRows* echo_rows_ = nullptr;  // the line being edited
};

// The text of the function-key line for a screen `columns` wide: one field
// of 8 characters per key for columns / 8 keys, each the key's number and
// the blank-padded (here empty) label, and a blank.
std::string KeyLineText(int columns);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_TERMINAL_H_
