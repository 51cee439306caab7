#ifndef KORVAT_ERRORS_CONSOLE_FLAGS_H_
#define KORVAT_ERRORS_CONSOLE_FLAGS_H_

namespace korvat {

// Whether standard input is the keyboard and standard output the screen of
// a terminal. Taken once at start, before the first output; false until then.
void TakeConsoleFlags();
bool InputIsConsole();
bool OutputIsConsole();

// Sets both flags directly, so tests can run either mode without a terminal.
void SetConsoleFlagsForTest(bool input_is_console, bool output_is_console);

}  // namespace korvat

#endif  // KORVAT_ERRORS_CONSOLE_FLAGS_H_
