// Keys from a terminal stream in raw mode, read a byte at a time.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_READER_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_READER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/terminal/key_decoder.h"
#include "console/terminal/key_source.h"

namespace korvat {

// How long the rest of an escape sequence may take to arrive; a lone Esc is
// known as such when nothing follows within this time.
inline constexpr int kSequenceWaitMilliseconds = 60;

// Keys from a terminal stream in raw mode, decoded as DecodeKey does with
// the terminal's erase character and character set (`utf8`: characters
// come as UTF-8). The stream is read one byte at a time, an escape sequence
// too, so that no byte is taken beyond the key that the program uses: keys
// typed or pasted ahead of the last answer stay in the terminal for the
// program that reads it next. The few bytes that a key leaves over (the
// byte that cuts a sequence short) stay here for the next key, also from
// one line to the next.
class KeyReader final : public KeySource {
 public:
  KeyReader(int stream, uint8_t erase_character, bool utf8)
      : stream_(stream), erase_character_(erase_character), utf8_(utf8) {}

  std::optional<Key> Next(Interruption* on_interrupt = nullptr) override;
  bool KeyWaiting() override;
  void DiscardWaiting() override;

  // The next `count` bytes from the terminal were typed ahead while it was
  // in canonical mode, where the input's CR to NL translation made Enter a
  // line feed: they get their CR back.
  void RestoreTypedAheadEnter(size_t count) { typed_ahead_ = count; }

 private:
  // Reads one byte, waiting at most `milliseconds` (-1: no limit). False
  // when nothing came: the time ran out or the input ended.
  bool Fill(int milliseconds, Interruption* on_interrupt);

  int stream_;
  uint8_t erase_character_;
  bool utf8_;
  bool ended_ = false;
  size_t typed_ahead_ = 0;
  size_t start_ = 0;
  size_t end_ = 0;
  // The bytes of one key: a sequence longer than this is cut off by the
  // decoder.
  uint8_t buffer_[kMaxSequenceLength];
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_READER_H_
