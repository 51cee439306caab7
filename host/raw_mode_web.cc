// Raw mode in the browser and under Node: the keyboard is raw throughout.
#include "host/raw_mode_host.h"
#include "host/web_bridge_web.h"
#include "host/write_all_host.h"

namespace korvat {

// The keyboard is the host's only terminal, and it is raw throughout: the
// page's emulator sends every key as its bytes and echoes nothing, and under
// Node the host switches a terminal raw when the program first reads keys.
// What is left here is the record of the switch. Nothing else that is read
// (a data file) is a terminal to switch.

bool RawMode::Keep(int stream) {
  kept_ = stream == kStandardInputStream && WebStreamIsTerminal(stream);
  if (kept_) stream_ = stream;
  return kept_;
}

RawSwitch RawMode::Enter(RawModeOptions options) {
  options_ = options;
  if (!kept_) return RawSwitch::kNoTerminal;
  on_ = 1;
  return RawSwitch::kSwitched;
}

RawSwitch RawMode::Switch(int stream, RawModeOptions options) {
  if (!Keep(stream)) return RawSwitch::kNoTerminal;
  return Enter(options);
}

void RawMode::Leave() { on_ = 0; }

// Backspace sends DEL on both sides, as xterm's default has it.
uint8_t RawMode::EraseCharacter() const { return kept_ ? uint8_t{127} : 0; }

// Enter comes as CR: the keyboard is never in canonical mode.
bool RawMode::TranslatesEnter() const { return false; }

size_t RawMode::QueuedBytes() const { return kept_ ? WebKeyBytesWaiting() : 0; }

void DiscardTypedInput(int stream) {
  if (stream == kStandardInputStream) WebDiscardKeyBytes();
}

// A data file is never the page's terminal.
bool IsOwnTerminal(int) { return false; }

// The page's terminal has no job control: the program always has it.
bool OwnsTerminal(int) { return true; }

}  // namespace korvat
