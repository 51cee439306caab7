#include "errors/console_flags.h"

#include <csignal>

#include "errors/streams.h"
#include "errors/write_all.h"

namespace korvat {
namespace {

// Shared state of the run, fixed at start; read by the end of the run from
// a signal handler too.
volatile sig_atomic_t input_is_console = 0;
volatile sig_atomic_t output_is_console = 0;

}  // namespace

void TakeConsoleFlags() {
  input_is_console = StreamIsTerminal(kStandardInputStream) ? 1 : 0;
  output_is_console = StreamIsTerminal(kStandardOutputStream) ? 1 : 0;
}

bool InputIsConsole() { return input_is_console != 0; }
bool OutputIsConsole() { return output_is_console != 0; }

void SetConsoleFlagsForTest(bool input, bool output) {
  input_is_console = input ? 1 : 0;
  output_is_console = output ? 1 : 0;
}

}  // namespace korvat
