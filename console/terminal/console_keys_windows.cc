// The Windows console's key events as the keys a terminal's bytes give.
#include "console/terminal/console_keys_windows.h"

#include "host/console_input_windows.h"

namespace korvat {
namespace {

constexpr DWORD kAltKeys = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr DWORD kCtrlKeys = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

// The keys that give no character, by virtual key, as the named keys of a
// terminal.
struct NamedKeyEntry {
  WORD virtual_key;
  KeyName name;
};
constexpr NamedKeyEntry kNamedKeys[] = {
    {VK_UP, KeyName::kUp},         {VK_DOWN, KeyName::kDown},
    {VK_LEFT, KeyName::kLeft},     {VK_RIGHT, KeyName::kRight},
    {VK_HOME, KeyName::kHome},     {VK_END, KeyName::kEnd},
    {VK_INSERT, KeyName::kInsert}, {VK_DELETE, KeyName::kDelete},
    {VK_PRIOR, KeyName::kPageUp},  {VK_NEXT, KeyName::kPageDown},
    {VK_CLEAR, KeyName::kBegin},  // the keypad's 5 with Num Lock off
};

uint8_t ModifiersOf(DWORD control_keys) {
  uint8_t modifiers = 0;
  if (control_keys & SHIFT_PRESSED) modifiers |= kShift;
  if (control_keys & kAltKeys) modifiers |= kAlt;
  if (control_keys & kCtrlKeys) modifiers |= kCtrl;
  return modifiers;
}

// AltGr, which types the second character of a key on many layouts, comes
// as the right Alt together with a left Ctrl: the character it gives is
// typed as such, not as Alt or Ctrl with a key.
bool IsAltGr(DWORD control_keys) {
  return (control_keys & RIGHT_ALT_PRESSED) &&
         (control_keys & LEFT_CTRL_PRESSED);
}

// Keys that the console delivers without a character or with one that a
// terminal does not send for them.
std::optional<Key> SpecialKey(const KEY_EVENT_RECORD& event,
                              uint8_t modifiers) {
  WORD key = event.wVirtualKeyCode;
  for (const NamedKeyEntry& entry : kNamedKeys) {
    if (entry.virtual_key == key) return Key{entry.name, 0, modifiers};
  }
  if (key >= VK_F1 && key <= VK_F24) {
    return Key{KeyName::kFunction, static_cast<uint8_t>(key - VK_F1 + 1),
               modifiers};
  }
  switch (key) {
    case VK_TAB:
      if (modifiers & kShift) return Key{KeyName::kBackTab, 0, 0};
      return CharacterKey(9, static_cast<uint8_t>(modifiers & ~kShift));
    case VK_ESCAPE:
      // Wine's console gives Esc without its character 27.
      return CharacterKey(kEscapeCode, static_cast<uint8_t>(modifiers & kAlt));
    case VK_BACK:
      // Ctrl-Backspace types 127; Backspace itself is Ctrl-H, also with Alt.
      if ((modifiers & kCtrl) && !(modifiers & kAlt)) return CharacterKey(127);
      return CharacterKey(kBackspaceCode,
                          static_cast<uint8_t>(modifiers & kAlt));
    case VK_CANCEL:
      return CharacterKey(3);  // Ctrl-Break: the break key, as Ctrl-C
    case '2':
      // Ctrl-2 types the code 0 (Ctrl-@), which the event shows as no
      // character at all.
      if ((modifiers & kCtrl) && !(modifiers & kAlt) &&
          event.uChar.UnicodeChar == 0) {
        return CharacterKey(0);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Key> KeyOfConsoleEvent(const KEY_EVENT_RECORD& event) {
  if (!IsKeyPress(event)) return std::nullopt;
  WCHAR character = event.uChar.UnicodeChar;
  if (!event.bKeyDown) {
    // A character typed as Alt and its code on the keypad comes when Alt
    // goes up.
    if (character > 0xFF) return Key{KeyName::kUnknown, 0, 0};
    return CharacterKey(static_cast<uint8_t>(character));
  }
  DWORD control_keys = event.dwControlKeyState;
  bool alt_gr = IsAltGr(control_keys);
  if (alt_gr && character != 0) control_keys &= ~(kAltKeys | kCtrlKeys);
  uint8_t modifiers = ModifiersOf(control_keys);
  if (std::optional<Key> special = SpecialKey(event, modifiers)) {
    return special;
  }
  if (character == 0) return Key{KeyName::kUnknown, 0, 0};
  if (character > 0xFF) return Key{KeyName::kUnknown, 0, 0};
  uint8_t code = static_cast<uint8_t>(character);
  // Alt with a key is ESC and the key from a terminal; Ctrl with a letter
  // is already its control code, and Shift is in the character itself.
  if (modifiers & kAlt) return CharacterKey(code, kAlt);
  return CharacterKey(code);
}

}  // namespace korvat
