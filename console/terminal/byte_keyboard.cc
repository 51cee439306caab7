// The keyboard of a host whose keyboard is standard input, a terminal that
// sends bytes: the POSIX host's, and the browser's terminal. Its keys are
// decoded by KeyReader; its raw mode is RawMode's.
#include <optional>

#include "console/terminal/key_reader.h"
#include "console/terminal/keyboard_host.h"
#include "host/locale.h"
#include "host/raw_mode_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

class ByteKeyboard final : public HostKeyboard {
 public:
  void KeepSettings() override { settings_.Keep(kStandardInputStream); }

  void EnterRawMode() override {
    if (settings_.on()) return;
    RawModeOptions options;
    options.untranslated = true;
    if (settings_.Enter(options) != RawSwitch::kSwitched) return;
    // What is queued now was typed in canonical mode, where Enter became a
    // line feed.
    size_t queued = settings_.TranslatesEnter() ? settings_.QueuedBytes() : 0;
    if (queued > 0) Reader().RestoreTypedAheadEnter(queued);
  }

  void LeaveRawMode() override { settings_.Leave(); }
  void SuspendRawMode() override { settings_.Suspend(); }
  void ResumeRawMode() override { settings_.Resume(); }
  KeySource& Keys() override { return Reader(); }

 private:
  KeyReader& Reader() {
    // A terminal types the characters of the locale's character set; its
    // erase character is known once the settings are kept.
    if (!reader_) {
      reader_.emplace(kStandardInputStream, settings_.EraseCharacter(),
                      LocaleIsUtf8());
    }
    return *reader_;
  }

  // The keyboard's settings from start; read by LeaveRawMode, which may run
  // in a signal handler.
  RawMode settings_;
  std::optional<KeyReader> reader_;
};

}  // namespace

std::unique_ptr<HostKeyboard> OpenHostKeyboard() {
  return std::make_unique<ByteKeyboard>();
}

}  // namespace korvat
