// The keys as the line editor sees them: a name, a code and the modifiers.
#ifndef KORVAT_CONSOLE_TERMINAL_KEY_H_
#define KORVAT_CONSOLE_TERMINAL_KEY_H_

#include <cstdint>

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

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_KEY_H_
