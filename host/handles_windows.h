// Windows only: the program's small stream numbers for the system's
// handles. 0 and 1 are standard input and output (host/write_all_host.h); the
// data file and the console screen get numbers of their own from 3 on.
#ifndef KORVAT_HOST_HANDLES_WINDOWS_H_
#define KORVAT_HOST_HANDLES_WINDOWS_H_

#include <windows.h>

namespace korvat {

// The handle of `stream`; INVALID_HANDLE_VALUE for a number that stands
// for none.
HANDLE HandleOf(int stream);

// A new number for `handle`; -1 when every number is taken.
int NumberHandle(HANDLE handle);

// Gives the number back and the handle that it stood for; the handle
// stays open.
HANDLE ReleaseNumber(int stream);

// Whether `handle` is a console (its input or one of its screens).
bool IsConsoleHandle(HANDLE handle);

}  // namespace korvat

#endif  // KORVAT_HOST_HANDLES_WINDOWS_H_
