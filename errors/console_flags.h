#ifndef KORVAT_ERRORS_CONSOLE_FLAGS_H_
#define KORVAT_ERRORS_CONSOLE_FLAGS_H_

namespace korvat {

// Whether standard input is the keyboard and standard output the screen of
// a terminal. Taken once at start, before the first output; false until then.
// SetConsoleFlags gives them as the caller knows them: TakeConsoleFlags asks
// the host, a driver of the console without its streams sets either mode.
void TakeConsoleFlags();
void SetConsoleFlags(bool input_is_console, bool output_is_console);
bool InputIsConsole();
bool OutputIsConsole();

// Whether the locale's character set is UTF-8: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty names it. The terminal then
// shows and types the characters 160 to 255 as UTF-8, and the host's file
// names are UTF-8. Read once; the answer holds for the whole run. The host
// files that meet the terminal and the file names ask it and pass it on.
bool LocaleIsUtf8();

}  // namespace korvat

#endif  // KORVAT_ERRORS_CONSOLE_FLAGS_H_
