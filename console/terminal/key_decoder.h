// The decoding of the first key in a terminal's bytes.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_DECODER_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "console/terminal/key.h"

namespace korvat {

struct DecodedKey {
  Key key;
  size_t length = 0;  // bytes used; 0 when the bytes so far are incomplete
};

// The longest unfinished escape sequence waited for: once this many bytes
// have come without a final byte, they are consumed as an unknown key, so
// that no input stalls the decoder.
inline constexpr size_t kMaxSequenceLength = 32;

// Decodes the first key of `bytes` (not empty) as terminals send them:
// plain bytes, ESC followed by a key (Alt), CSI and SS3 sequences by their
// general grammar with the modifier parameter, and the Linux console's
// CSI [ A to E. `more_may_follow` tells whether further bytes may still
// arrive at once; while it is true an incomplete sequence gives length 0,
// and once it is false (after the short wait) a lone ESC is the Esc key and
// a cut-off sequence an unknown key. `erase_character` is the terminal's
// own erase character (0 for none); it gives Backspace. With `utf8` the
// bytes from 128 up are UTF-8: the characters U+00A0 to U+00FF give the
// codes 160 to 255, any other character and any malformed sequence an
// uncoded character, taken whole; without it every byte is its own code.
DecodedKey DecodeKey(std::span<const uint8_t> bytes, bool more_may_follow,
                     uint8_t erase_character, bool utf8);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_DECODER_H_
