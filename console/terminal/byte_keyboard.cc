// The keyboard of a host whose keyboard is standard input, a terminal that
// sends bytes: the POSIX host's, and the browser's terminal. Its keys are
// decoded by KeyReader; its raw mode is RawMode's.
#include "console/terminal/key_reader.h"
#include "console/terminal/keyboard_host.h"
#include "host/locale.h"
#include "host/raw_mode_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The keyboard's settings from start; read by LeaveKeyboardRawMode, which
// may run in a signal handler.
RawMode keyboard_settings;

KeyReader& KeyboardReader() {
  // A terminal types the characters of the locale's character set.
  static KeyReader keyboard(kStandardInputStream,
                            keyboard_settings.EraseCharacter(), LocaleIsUtf8());
  return keyboard;
}

}  // namespace

void KeepKeyboardSettings() { keyboard_settings.Keep(kStandardInputStream); }

void EnterKeyboardRawMode() {
  if (keyboard_settings.on()) return;
  RawModeOptions options;
  options.untranslated = true;
  if (keyboard_settings.Enter(options) != RawSwitch::kSwitched) return;
  // What is queued now was typed in canonical mode, where Enter became a
  // line feed.
  size_t queued =
      keyboard_settings.TranslatesEnter() ? keyboard_settings.QueuedBytes() : 0;
  if (queued > 0) KeyboardReader().RestoreTypedAheadEnter(queued);
}

void LeaveKeyboardRawMode() { keyboard_settings.Leave(); }

void SuspendKeyboardRawMode() { keyboard_settings.Suspend(); }

void ResumeKeyboardRawMode() { keyboard_settings.Resume(); }

KeySource& HostKeyboard() { return KeyboardReader(); }

}  // namespace korvat
