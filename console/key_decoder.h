#ifndef KORVAT_CONSOLE_KEY_DECODER_H_
#define KORVAT_CONSOLE_KEY_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvat {

// The keys that a terminal reports, as the line editor sees them.
enum class KeyName : uint8_t {
  kCharacter,  // `code` is the character or control code
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kBegin,     // the keypad's middle key
  kFunction,  // `code` is the key number, 1 to 20
  kBackTab,   // Shift-Tab
  kUnknown,   // a whole sequence that names no key of this program
  // A character that no code 0 to 255 stands for, or bytes that are no
  // character: a key without a code, refused.
  kUncodedCharacter,
};

// Modifier bits, as the terminals' modifier parameter carries them (its
// value minus 1); Meta counts as Alt.
inline constexpr uint8_t kShift = 1;
inline constexpr uint8_t kAlt = 2;
inline constexpr uint8_t kCtrl = 4;

struct Key {
  KeyName name = KeyName::kUnknown;
  uint8_t code = 0;
  uint8_t modifiers = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

constexpr Key CharacterKey(uint8_t code, uint8_t modifiers = 0) {
  return Key{KeyName::kCharacter, code, modifiers};
}

// The Backspace key: the terminal's erase character and Ctrl-H both give it.
inline constexpr uint8_t kBackspaceCode = 8;
inline constexpr uint8_t kEscapeCode = 27;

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

#endif  // KORVAT_CONSOLE_KEY_DECODER_H_
