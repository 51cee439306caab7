// The keyboard of the Windows console: key events read with
// ReadConsoleInputW and made into the same Key values that a terminal's
// bytes give on POSIX; its raw mode is RawMode's on the console input.
#include <windows.h>

#include "console/terminal/console_keys_windows.h"
#include "console/terminal/key_source.h"
#include "console/terminal/keyboard_host.h"
#include "host/console_screen_windows.h"
#include "host/handles_windows.h"
#include "host/raw_mode_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

class ConsoleKeys final : public KeySource {
 public:
  std::optional<Key> Next(Interruption* on_interrupt) override {
    if (repeats_ > 0) {
      --repeats_;
      return repeated_;
    }
    HANDLE input = HandleOf(kStandardInputStream);
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) {
        return std::nullopt;
      }
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        ProgramConsole().NoteSizeChange();
        if (on_interrupt != nullptr) on_interrupt->Follow();
        continue;
      }
      if (record.EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
      std::optional<Key> key = KeyOfConsoleEvent(event);
      if (!key) continue;
      // A key held down comes as one event with its count.
      if (event.wRepeatCount > 1) {
        repeated_ = *key;
        repeats_ = event.wRepeatCount - 1;
      }
      return key;
    }
  }

  // Events that are no key (keys going up, Shift alone, the mouse, focus)
  // are taken out of the way, so that only a key counts as waiting.
  bool KeyWaiting() override {
    if (repeats_ > 0) return true;
    HANDLE input = HandleOf(kStandardInputStream);
    for (;;) {
      INPUT_RECORD record;
      DWORD got = 0;
      if (!PeekConsoleInputW(input, &record, 1, &got) || got == 0) {
        return false;
      }
      if (record.EventType == KEY_EVENT &&
          KeyOfConsoleEvent(record.Event.KeyEvent)) {
        return true;
      }
      ReadConsoleInputW(input, &record, 1, &got);
      // The next flush of the output follows the new size.
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT)
        ProgramConsole().NoteSizeChange();
    }
  }

  void DiscardWaiting() override {
    repeats_ = 0;
    FlushConsoleInputBuffer(HandleOf(kStandardInputStream));
  }

 private:
  Key repeated_;
  int repeats_ = 0;
};

// The Windows console's keyboard: its input mode from start, given back by
// LeaveRawMode, which may run on the thread of a control event, and its
// keys.
class ConsoleKeyboard final : public HostKeyboard {
 public:
  void KeepSettings() override { settings_.Keep(kStandardInputStream); }
  void EnterRawMode() override {
    RawModeOptions options;
    options.untranslated = true;
    settings_.Enter(options);
  }
  void LeaveRawMode() override { settings_.Leave(); }
  void SuspendRawMode() override { settings_.Suspend(); }
  void ResumeRawMode() override { settings_.Resume(); }
  KeySource& Keys() override { return keys_; }

 private:
  RawMode settings_;
  ConsoleKeys keys_;
};

}  // namespace

std::unique_ptr<HostKeyboard> OpenHostKeyboard() {
  return std::make_unique<ConsoleKeyboard>();
}

}  // namespace korvat
