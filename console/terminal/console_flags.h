// Whether the standard streams are the console's: taken once at start.
#ifndef KORVAT_CONSOLE_TERMINAL_CONSOLE_FLAGS_H_
#define KORVAT_CONSOLE_TERMINAL_CONSOLE_FLAGS_H_

#include "host/streams_host.h"
#include "host/write_all_host.h"

namespace korvat {

// Whether standard input is the keyboard and standard output the screen of
// a terminal. Fixed before the first output, they hold for the whole run;
// the end of the run reads them from a signal handler too, which is safe
// since nothing writes them after the handlers are installed.
struct ConsoleFlags {
  bool input_is_console = false;
  bool output_is_console = false;
};

// The flags as the host tells them.
inline ConsoleFlags TakeConsoleFlags() {
  return ConsoleFlags{StreamIsTerminal(kStandardInputStream),
                      StreamIsTerminal(kStandardOutputStream)};
}

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_CONSOLE_FLAGS_H_
