// The Windows console's key events against the keys a terminal sends.
#include "console/terminal/console_keys_windows.h"

#include <gtest/gtest.h>

#include <string>

#include "console/terminal/key_decoder.h"
#include "tests/unit_kit/console_key_event_windows.h"

namespace korvat {
namespace {

using unit_kit::Event;
using unit_kit::kAltDown;
using unit_kit::kAltGrDown;
using unit_kit::kCtrlDown;
using unit_kit::kNone;
using unit_kit::kRightCtrlDown;
using unit_kit::kShiftDown;

struct SameAsTerminal {
  const char* key;
  KEY_EVENT_RECORD event;
  std::string terminal_bytes;  // what xterm sends for the same key
};

// Each key as the Windows console reports it and as xterm sends it: both
// must give the same Key, so the line editor treats them alike. The events
// are those that Windows and Wine deliver (Wine's Esc has no character).
const SameAsTerminal kSameAsTerminal[] = {
    {"a", Event('A', L'a', kNone), "a"},
    {"Shift-A", Event('A', L'A', kShiftDown), "A"},
    {"digit", Event('7', L'7', kNone), "7"},
    {"Enter", Event(VK_RETURN, L'\r', kNone), "\r"},
    {"keypad Enter", Event(VK_RETURN, L'\r', ENHANCED_KEY), "\r"},
    {"Backspace", Event(VK_BACK, L'\b', kNone), "\x7f"},
    {"Ctrl-Backspace", Event(VK_BACK, 0x7F, kCtrlDown), "\x08\x7f"},
    {"Alt-Backspace", Event(VK_BACK, L'\b', kAltDown), "\x1b\x7f"},
    {"Tab", Event(VK_TAB, L'\t', kNone), "\t"},
    {"Shift-Tab", Event(VK_TAB, L'\t', kShiftDown), "\x1b[Z"},
    {"Esc", Event(VK_ESCAPE, 0x1B, kNone), "\x1b"},
    {"Esc under Wine", Event(VK_ESCAPE, 0, kNone), "\x1b"},
    {"Up", Event(VK_UP, 0, ENHANCED_KEY), "\x1b[A"},
    {"Down", Event(VK_DOWN, 0, ENHANCED_KEY), "\x1b[B"},
    {"Right", Event(VK_RIGHT, 0, ENHANCED_KEY), "\x1b[C"},
    {"Left", Event(VK_LEFT, 0, ENHANCED_KEY), "\x1b[D"},
    {"Ctrl-Left", Event(VK_LEFT, 0, kCtrlDown | ENHANCED_KEY), "\x1b[1;5D"},
    {"right Ctrl-Right", Event(VK_RIGHT, 0, kRightCtrlDown), "\x1b[1;5C"},
    {"Shift-Up", Event(VK_UP, 0, kShiftDown), "\x1b[1;2A"},
    {"Alt-Left", Event(VK_LEFT, 0, kAltDown), "\x1b[1;3D"},
    {"Home", Event(VK_HOME, 0, kNone), "\x1b[H"},
    {"End", Event(VK_END, 0, kNone), "\x1b[F"},
    {"Ctrl-Home", Event(VK_HOME, 0, kCtrlDown), "\x1b[1;5H"},
    {"Ctrl-End", Event(VK_END, 0, kCtrlDown), "\x1b[1;5F"},
    {"Ins", Event(VK_INSERT, 0, kNone), "\x1b[2~"},
    {"Del", Event(VK_DELETE, 0, kNone), "\x1b[3~"},
    {"PgUp", Event(VK_PRIOR, 0, kNone), "\x1b[5~"},
    {"PgDn", Event(VK_NEXT, 0, kNone), "\x1b[6~"},
    {"Ctrl-PgUp", Event(VK_PRIOR, 0, kCtrlDown), "\x1b[5;5~"},
    {"keypad 5", Event(VK_CLEAR, 0, kNone), "\x1b[E"},
    {"F1", Event(VK_F1, 0, kNone), "\x1bOP"},
    {"F5", Event(VK_F5, 0, kNone), "\x1b[15~"},
    {"F10", Event(VK_F10, 0, kNone), "\x1b[21~"},
    {"F12", Event(VK_F12, 0, kNone), "\x1b[24~"},
    {"Shift-F1", Event(VK_F1, 0, kShiftDown), "\x1b[1;2P"},
    {"Ctrl-F2", Event(VK_F2, 0, kCtrlDown), "\x1b[1;5Q"},
    {"Alt-F3", Event(VK_F3, 0, kAltDown), "\x1b[1;3R"},
    {"Shift-F11", Event(VK_F11, 0, kShiftDown), "\x1b[23;2~"},
    {"Ctrl-A", Event('A', 0x01, kCtrlDown), "\x01"},
    {"Ctrl-C", Event('C', 0x03, kCtrlDown), "\x03"},
    {"right Ctrl-T", Event('T', 0x14, kRightCtrlDown), "\x14"},
    {"Ctrl-Shift-U", Event('U', 0x15, kCtrlDown | kShiftDown), "\x15"},
    {"Ctrl-backslash", Event(VK_OEM_5, 0x1C, kCtrlDown), "\x1c"},
    {"Ctrl-]", Event(VK_OEM_6, 0x1D, kCtrlDown), "\x1d"},
    {"Ctrl-2", Event('2', 0, kCtrlDown), std::string(1, '\0')},
    {"Ctrl-2 under Wine", Event('2', 0, kCtrlDown | kShiftDown),
     std::string(1, '\0')},
    {"Ctrl-Break", Event(VK_CANCEL, 0x03, kCtrlDown), "\x03"},
    {"Alt-a", Event('A', L'a', kAltDown),
     "\x1b"
     "a"},
    {"Alt-1", Event('1', L'1', kAltDown),
     "\x1b"
     "1"},
    {"Alt-minus", Event(VK_OEM_MINUS, L'-', kAltDown), "\x1b-"},
    {"e acute", Event(0, 0xE9, kNone), "\xe9"},
    {"y diaeresis", Event('Y', 0xFF, kNone), "\xff"},
    {"no-break space", Event(VK_SPACE, 0xA0, kNone), "\xa0"},
    {"AltGr-q, at sign", Event('Q', L'@', kAltGrDown), "@"},
    {"AltGr-7, left brace", Event('7', L'{', kAltGrDown), "{"},
};

TEST(ConsoleKeysTest, AKeyGivesWhatTheTerminalSendsForItGives) {
  for (const SameAsTerminal& row : kSameAsTerminal) {
    std::span<const uint8_t> bytes(
        reinterpret_cast<const uint8_t*>(row.terminal_bytes.data()),
        row.terminal_bytes.size());
    // Ctrl-Backspace: a terminal whose erase character is ^H sends 127 for
    // it; the first byte of the row is that erase character.
    uint8_t erase = 127;
    if (row.terminal_bytes.size() == 2 && row.terminal_bytes[0] == '\x08') {
      erase = 8;
      bytes = bytes.subspan(1);
    }
    DecodedKey decoded = DecodeKey(bytes, false, erase, /*utf8=*/false);
    ASSERT_EQ(decoded.length, bytes.size()) << row.key;
    std::optional<Key> key = KeyOfConsoleEvent(row.event);
    ASSERT_TRUE(key.has_value()) << row.key;
    EXPECT_EQ(key->name, decoded.key.name) << row.key;
    EXPECT_EQ(key->code, decoded.key.code) << row.key;
    EXPECT_EQ(key->modifiers, decoded.key.modifiers) << row.key;
  }
}

// Events that are no key: nothing for the editor, and nothing that makes
// it hold characters back as if a key were waiting.
TEST(ConsoleKeysTest, KeysGoingUpAndModifiersAloneAreNoKeys) {
  const KEY_EVENT_RECORD kNoKeys[] = {
      Event('A', L'a', kNone, FALSE),    Event(VK_SHIFT, 0, kShiftDown),
      Event(VK_CONTROL, 0, kCtrlDown),   Event(VK_MENU, 0, kAltDown),
      Event(VK_CAPITAL, 0, CAPSLOCK_ON), Event(VK_NUMLOCK, 0, NUMLOCK_ON),
      Event(VK_MENU, 0, kNone, FALSE),
  };
  for (const KEY_EVENT_RECORD& event : kNoKeys) {
    EXPECT_FALSE(KeyOfConsoleEvent(event).has_value())
        << "virtual key " << event.wVirtualKeyCode;
  }
}

}  // namespace
}  // namespace korvat
