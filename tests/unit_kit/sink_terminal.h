// A terminal of a test's own: its output kept in a string, its keys typed
// from a script, and an echo screen that draws into the same string.
#ifndef KORVAT_TESTS_UNIT_KIT_SINK_TERMINAL_H_
#define KORVAT_TESTS_UNIT_KIT_SINK_TERMINAL_H_

// Header only, and nothing of any host in it, so that the tests built on
// it run on every host.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/terminal/console_flags.h"
#include "console/terminal/key.h"
#include "console/terminal/key_source.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "console/terminal/vt_screen.h"

namespace korvat::unit_kit {

// Keys typed ahead, all at once, as keys pasted in arrive: each but the
// last has another waiting behind it. Once they run out the keyboard's
// input has ended.
class ScriptedKeys final : public KeySource {
 public:
  void Type(Key key) { keys_.push_back(key); }
  // Each byte of `text` as the key with its code.
  void Type(std::string_view text) {
    for (char c : text) Type(CharacterKey(static_cast<uint8_t>(c)));
  }

  std::optional<Key> Next(Interruption* /*on_interrupt*/) override {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    ++taken_;
    return key;
  }
  bool KeyWaiting() override { return !keys_.empty(); }
  void DiscardWaiting() override { keys_.clear(); }

  // How many keys were read so far, and how many are left.
  int taken() const { return taken_; }
  size_t left() const { return keys_.size(); }

 private:
  std::deque<Key> keys_;
  int taken_ = 0;
};

// A terminal with the console flags `flags` on a StringSink and scripted
// keys. With `echo` its echo screen is a VtScreen on the same sink, as on a
// terminal whose screen is standard output, `rows` by `columns`; without
// it there is no echo screen, as when both streams are redirected.
struct SinkTerminal {
  explicit SinkTerminal(ConsoleFlags flags, bool echo = false, int rows = 24,
                        int columns = 80)
      : terminal(flags, Terminal::Parts{.output = sink,
                                        .keys = keys,
                                        .echo_screen = echo ? &screen : nullptr,
                                        .rows = rows,
                                        .columns = columns}) {}
  SinkTerminal(const SinkTerminal&) = delete;
  SinkTerminal& operator=(const SinkTerminal&) = delete;

  // Every byte sent since the last call.
  std::string Take() { return sink.Take(); }

  StringSink sink;
  ScriptedKeys keys;
  VtScreen screen{sink, VtDialect{}};
  Terminal terminal;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_SINK_TERMINAL_H_
