#include "errors/console_flags.h"

#include "errors/streams.h"
#include "errors/write_all.h"

namespace korvat {
namespace {

// Shared state of the run, fixed at start.
bool input_is_console = false;
bool output_is_console = false;

}  // namespace

void TakeConsoleFlags() {
  input_is_console = StreamIsTerminal(kStandardInputStream);
  output_is_console = StreamIsTerminal(kStandardOutputStream);
}

bool InputIsConsole() { return input_is_console; }
bool OutputIsConsole() { return output_is_console; }

void SetConsoleFlagsForTest(bool input, bool output) {
  input_is_console = input;
  output_is_console = output;
}

}  // namespace korvat
