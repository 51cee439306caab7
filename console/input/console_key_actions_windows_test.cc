// The line editor on the Windows console keys that no terminal sends.
#include <gtest/gtest.h>

#include "console/input/line_editor.h"
#include "console/terminal/console_keys_windows.h"
#include "tests/unit_kit/console_key_event_windows.h"

namespace korvat {
namespace {

using unit_kit::Event;
using unit_kit::kAltDown;
using unit_kit::kAltGrDown;
using unit_kit::kCtrlDown;
using unit_kit::kNone;

// Keys that no terminal sends, or sends alike for other keys: what the line
// editor does with them.
struct Action {
  const char* key;
  KEY_EVENT_RECORD event;
  EditAction action;
  uint8_t character = 0;
};
const Action kActions[] = {
    {"Alt and 233 on the keypad, as Alt goes up",
     Event(VK_MENU, 0xE9, kNone, FALSE), EditAction::kCharacter, 0xE9},
    {"F13", Event(VK_F13, 0, kNone), EditAction::kRefused},
    {"F12 with Alt", Event(VK_F12, 0, kAltDown), EditAction::kRefused},
    {"Ctrl-Enter, the character 10", Event(VK_RETURN, L'\n', kCtrlDown),
     EditAction::kNoEffect},
    {"the euro sign, beyond 255", Event('E', 0x20AC, kAltGrDown),
     EditAction::kIgnored},
    {"the Menu key", Event(VK_APPS, 0, kNone), EditAction::kIgnored},
    {"Ctrl-1, no character", Event('1', 0, kCtrlDown), EditAction::kIgnored},
};

TEST(ConsoleKeysTest, KeysOfTheConsoleAloneActAsTheEditorSays) {
  for (const Action& row : kActions) {
    std::optional<Key> key = KeyOfConsoleEvent(row.event);
    ASSERT_TRUE(key.has_value()) << row.key;
    EditInput input = ActionOfKey(*key);
    EXPECT_EQ(input.action, row.action) << row.key;
    if (row.action == EditAction::kCharacter) {
      EXPECT_EQ(input.character, row.character) << row.key;
    }
  }
}

}  // namespace
}  // namespace korvat
