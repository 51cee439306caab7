// Windows only: the console's input events as far as the end of the run
// needs them, beside the keyboard of the line editor.
#ifndef KORVAT_HOST_CONSOLE_INPUT_WINDOWS_H_
#define KORVAT_HOST_CONSOLE_INPUT_WINDOWS_H_

#include <windows.h>

namespace korvat {

// Whether a key event is a key of its own: a key going down that is not
// Shift, Ctrl, Alt, a Windows key or a lock key alone, or Alt going up with
// the character typed as its code on the keypad.
bool IsKeyPress(const KEY_EVENT_RECORD& event);

// Whether the console input is in raw mode now, so that the program reads
// Ctrl-C and Ctrl-Break as keys: while a line is edited or the key prompt
// waits. Set by RawMode.
bool ConsoleTakesKeys();
void NoteConsoleTakesKeys(bool taking);

// Puts a Ctrl-C key into the console input, for a Ctrl-Break (or a Ctrl-C
// that the console reported as a signal) that came while keys are taken:
// the reader finds the break key in its place.
void PutBreakKey();

}  // namespace korvat

#endif  // KORVAT_HOST_CONSOLE_INPUT_WINDOWS_H_
