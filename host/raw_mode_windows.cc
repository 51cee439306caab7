// Raw mode on Windows: the console input's mode, or a serial port's line.
#include <windows.h>

#include <cstring>

#include "host/console_input_windows.h"
#include "host/handles_windows.h"
#include "host/raw_mode_host.h"

namespace korvat {
namespace {

// What the kept settings are: a console input's mode, or a serial port's
// line settings.
enum class Kind : uint8_t { kConsole = 1, kSerialPort = 2 };

struct Saved {
  Kind kind;
  DWORD console_mode;
  DCB line;
};

Saved Read(const unsigned char* bytes) {
  Saved saved;
  std::memcpy(&saved, bytes, sizeof saved);
  return saved;
}

// The console input without its line editing, echo and Ctrl-C handling, so
// that every key comes as a key event (also Ctrl-C), and without escape
// sequences for keys; a change of the window's size comes as an event.
// With `interrupt_key` Ctrl-C stays the console's control event.
DWORD RawConsoleMode(DWORD mode, bool interrupt_key) {
  mode &= ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                              ENABLE_VIRTUAL_TERMINAL_INPUT);
  if (!interrupt_key) mode &= ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT);
  return mode | ENABLE_WINDOW_INPUT;
}

// A serial line that passes every byte as it comes: binary, no parity
// check or error character, no flow control, no byte dropped.
DCB RawLine(DCB line) {
  line.fBinary = TRUE;
  line.fParity = FALSE;
  line.fOutxCtsFlow = FALSE;
  line.fOutxDsrFlow = FALSE;
  line.fDsrSensitivity = FALSE;
  line.fOutX = FALSE;
  line.fInX = FALSE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  line.fAbortOnError = FALSE;
  return line;
}

}  // namespace

bool RawMode::Keep(int stream) {
  static_assert(sizeof(Saved) <= sizeof(saved_));
  HANDLE handle = HandleOf(stream);
  Saved saved{};
  kept_ = false;
  if (GetConsoleMode(handle, &saved.console_mode)) {
    saved.kind = Kind::kConsole;
    kept_ = true;
  } else if (GetFileType(handle) == FILE_TYPE_CHAR) {
    saved.line.DCBlength = sizeof saved.line;
    if (GetCommState(handle, &saved.line)) {
      saved.kind = Kind::kSerialPort;
      kept_ = true;
    }
  }
  if (kept_) {
    stream_ = stream;
    std::memcpy(saved_, &saved, sizeof saved);
  }
  return kept_;
}

RawSwitch RawMode::Enter(RawModeOptions options) {
  options_ = options;
  if (!kept_) return RawSwitch::kNoTerminal;
  if (on_) return RawSwitch::kSwitched;
  Saved saved = Read(saved_);
  HANDLE handle = HandleOf(stream_);
  on_ = 1;
  bool switched;
  if (saved.kind == Kind::kConsole) {
    switched = SetConsoleMode(
        handle, RawConsoleMode(saved.console_mode, options.interrupt_key));
    if (switched) NoteConsoleTakesKeys(true);
  } else {
    DCB line = RawLine(saved.line);
    // Each read waits for its byte, however long.
    COMMTIMEOUTS waits{};
    switched = SetCommState(handle, &line) && SetCommTimeouts(handle, &waits);
  }
  if (!switched) {
    on_ = 0;
    return RawSwitch::kRefused;
  }
  return RawSwitch::kSwitched;
}

RawSwitch RawMode::Switch(int stream, RawModeOptions options) {
  if (!Keep(stream)) {
    // A character device that is neither (the null device) translates
    // nothing.
    return RawSwitch::kNoTerminal;
  }
  return Enter(options);
}

void RawMode::Leave() {
  if (!on_) return;
  Saved saved = Read(saved_);
  HANDLE handle = HandleOf(stream_);
  if (saved.kind == Kind::kConsole) {
    NoteConsoleTakesKeys(false);
    SetConsoleMode(handle, saved.console_mode);
  } else {
    SetCommState(handle, &saved.line);
  }
  on_ = 0;
}

// The console delivers Backspace as its own key, and Enter as Enter.
uint8_t RawMode::EraseCharacter() const { return 0; }
bool RawMode::TranslatesEnter() const { return false; }
size_t RawMode::QueuedBytes() const { return 0; }

void DiscardTypedInput(int stream) {
  FlushConsoleInputBuffer(HandleOf(stream));
}

bool IsOwnTerminal(int stream) {
  DWORD mode = 0;
  return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

// A console has no job control: the program always has it.
bool OwnsTerminal(int) { return true; }

}  // namespace korvat
