// The console of a run: its terminal, its output and its input, together.
#ifndef KORVAT_CONSOLE_INPUT_CONSOLE_H_
#define KORVAT_CONSOLE_INPUT_CONSOLE_H_

#include "console/input/prompted_input.h"
#include "console/output/output.h"
#include "console/terminal/console_flags.h"
#include "console/terminal/terminal.h"

namespace korvat {

// The console: the terminal with the standard streams, the output on it
// and the input that reads through both. The run owns one.
class Console {
 public:
  explicit Console(ConsoleFlags flags)
      : terminal(flags), output(terminal), input(output) {}
  // A console on a terminal of the caller's own (Terminal::Parts).
  Console(ConsoleFlags flags, const Terminal::Parts& parts)
      : terminal(flags, parts), output(terminal), input(output) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // The console's part of every end of the run, also from a signal: the
  // terminal as it was, and a redirected input file's offset just after
  // the last byte used. Async-signal-safe.
  void GiveBack() {
    terminal.Restore();
    if (!terminal.InputIsConsole()) {
      terminal.StandardInput().GiveBackUnusedBytes();
    }
  }

  Terminal terminal;
  ConsoleOutput output;
  ConsoleInput input;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_CONSOLE_H_
