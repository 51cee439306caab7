// The line editor key by key: the key table, the pending group, the limits.
#include "console/input/line_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace korvat {
namespace {

Key Named(KeyName name, uint8_t modifiers = 0) {
  return Key{name, 0, modifiers};
}

// The keys of the tables below by name; any other character stands for
// itself. Each name is the key a terminal reports, so that the key table of
// ActionOfKey is part of what is tested.
const std::map<std::string, Key>& KeyNames() {
  static const std::map<std::string, Key> names = {
      {"Enter", CharacterKey(13)},
      {"BS", CharacterKey(8)},
      {"Del", Named(KeyName::kDelete)},
      {"Tab", CharacterKey(9)},
      {"Ins", Named(KeyName::kInsert)},
      {"CtrlR", CharacterKey(18)},
      {"Left", Named(KeyName::kLeft)},
      {"Right", Named(KeyName::kRight)},
      {"ShiftLeft", Named(KeyName::kLeft, kShift)},
      {"CtrlLeft", Named(KeyName::kLeft, kCtrl)},
      {"CtrlRight", Named(KeyName::kRight, kCtrl)},
      {"CtrlB", CharacterKey(2)},
      {"CtrlF", CharacterKey(6)},
      {"Home", Named(KeyName::kHome)},
      {"End", Named(KeyName::kEnd)},
      {"CtrlK", CharacterKey(11)},
      {"CtrlN", CharacterKey(14)},
      {"CtrlEnd", Named(KeyName::kEnd, kCtrl)},
      {"CtrlE", CharacterKey(5)},
      {"Esc", CharacterKey(27)},
      {"CtrlU", CharacterKey(21)},
      {"CtrlJ", CharacterKey(10)},
      {"CtrlT", CharacterKey(20)},
      {"Ctrl]", CharacterKey(29)},
      {"Ctrl\\", CharacterKey(28)},
      {"CtrlC", CharacterKey(3)},
      {"F1", Key{KeyName::kFunction, 1, 0}},
      {"F12", Key{KeyName::kFunction, 12, 0}},
      {"ShiftF1", Key{KeyName::kFunction, 1, kShift}},
      {"CtrlF10", Key{KeyName::kFunction, 10, kCtrl}},
      {"AltF12", Key{KeyName::kFunction, 12, kAlt}},
      {"F13", Key{KeyName::kFunction, 13, 0}},
      {"Up", Named(KeyName::kUp)},
      {"Down", Named(KeyName::kDown)},
      {"PgUp", Named(KeyName::kPageUp)},
      {"PgDn", Named(KeyName::kPageDown)},
      {"CtrlHome", Named(KeyName::kHome, kCtrl)},
      {"CtrlPgUp", Named(KeyName::kPageUp, kCtrl)},
      {"CtrlPgDn", Named(KeyName::kPageDown, kCtrl)},
      {"ShiftTab", Named(KeyName::kBackTab)},
      {"Ctrl2", CharacterKey(0)},
      {"CtrlG", CharacterKey(7)},
      {"CtrlL", CharacterKey(12)},
      {"Ctrl^", CharacterKey(30)},
      {"Ctrl_", CharacterKey(31)},
      {"AltX", CharacterKey('x', kAlt)},
      {"Alt5", CharacterKey('5', kAlt)},
      {"Alt-", CharacterKey('-', kAlt)},
      {"Alt=", CharacterKey('=', kAlt)},
      {"AltBS", CharacterKey(8, kAlt)},
      {"Alt,", CharacterKey(',', kAlt)},
      {"AltLeft", Named(KeyName::kLeft, kAlt)},
      {"CtrlUp", Named(KeyName::kUp, kCtrl)},
      {"CtrlDel", Named(KeyName::kDelete, kCtrl)},
      {"Begin", Named(KeyName::kBegin)},
      {"Unknown", Named(KeyName::kUnknown)},
      {"Uncoded", Named(KeyName::kUncodedCharacter)},
      {"AltUncoded", Named(KeyName::kUncodedCharacter, kAlt)},
      {"CtrlA", CharacterKey(1)},
      {"CtrlZ", CharacterKey(26)},
      {"Del127", CharacterKey(127)},
  };
  return names;
}

// "ab<Left>x" is a, b, Left, x.
std::vector<Key> Keys(const std::string& text) {
  std::vector<Key> keys;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      std::string name = text.substr(i + 1, close - i - 1);
      auto found = KeyNames().find(name);
      EXPECT_NE(found, KeyNames().end()) << name;
      if (found != KeyNames().end()) keys.push_back(found->second);
      i = close;
    } else {
      keys.push_back(CharacterKey(static_cast<uint8_t>(text[i])));
    }
  }
  return keys;
}

// Types the keys at normal speed: no key is waiting when one is read.
struct Typed {
  LineEditor editor;
  int beeps = 0;
  int key_line_flips = 0;
};
Typed Type(const std::string& text, const std::string& before = "") {
  Typed typed;
  for (const Key& key : Keys(before + text)) {
    typed.editor.Feed(ActionOfKey(key), false);
    ScreenUpdate update = typed.editor.TakeUpdate();
    typed.beeps += update.beeps;
    typed.key_line_flips += update.key_line_flips;
  }
  return typed;
}

struct EditCase {
  std::string keys;
  std::string line;
  size_t cursor;
  bool insert;
  int beeps = 0;
};

TEST(LineEditor, KeyTable) {
  const EditCase cases[] = {
      {"abc", "abc", 3, false},
      {"", "", 0, false},
      // Overwrite mode at the start of every line; Ins and Ctrl-R toggle.
      {"abc<Left><Left>x", "axc", 2, false},
      {"abc<Left><Left><Ins>x", "axbc", 2, true},
      {"abc<Left><Left><CtrlR>x", "axbc", 2, true},
      {"abc<Ins><Ins><Left>x", "abx", 3, false},
      {"ab<Left>xyz", "axyz", 4, false},
      // Delete left: the character before the cursor; at 0 the one under it.
      {"abc<BS>", "ab", 2, false},
      {"abc<Left><BS>", "ac", 1, false},
      {"abc<Home><BS>", "bc", 0, false},
      {"<BS>", "", 0, false},
      {"ab<Ins><BS>", "a", 1, true},
      // Del: the character under the cursor; nothing at the end.
      {"abc<Home><Del>", "bc", 0, false},
      {"abc<Del>", "abc", 3, false},
      {"abc<Ins><Left>", "abc", 2, false},
      {"ab<Ins><Del>", "ab", 2, true},
      // Tab: blanks to the next multiple of 8, inserted or overwriting.
      {"<Tab>", "        ", 8, false},
      {"a<Tab>", "a       ", 8, false},
      {"abcdefgh<Tab>x", "abcdefgh        x", 17, false},
      {"abcdefghij<Home><Tab>", "        ij", 8, false},
      {"ab<Home><Ins><Tab>", "        ab", 8, true},
      {"ab<Ins><Tab>", "ab      ", 8, true},
      // Left and Right; Right at the end enters a blank.
      {"<Left>", "", 0, false},
      {"ab<Left><Right>", "ab", 2, false},
      {"n<Right>x", "n x", 3, false},
      {"n<Right>", "n ", 2, false},
      {"n<Ins><Right>", "n ", 2, false},
      {"ab<Ctrl]><Ctrl]><Ctrl\\>", "ab", 1, false},
      {"ab<ShiftLeft>", "ab", 1, false},
      // Words are letters and digits.
      {"ab, cd9 ef<CtrlLeft>", "ab, cd9 ef", 8, false},
      {"ab, cd9 ef<CtrlLeft><CtrlLeft>", "ab, cd9 ef", 4, false},
      {"ab, cd9 ef<CtrlLeft><CtrlLeft><CtrlB>", "ab, cd9 ef", 0, false},
      {"ab, cd9 ef<CtrlLeft><CtrlLeft><CtrlB><CtrlB>", "ab, cd9 ef", 0, false},
      {"ab, cd9 ef<Home><CtrlRight>", "ab, cd9 ef", 4, false},
      {"ab, cd9 ef<Home><CtrlRight><CtrlF>", "ab, cd9 ef", 8, false},
      {"ab, cd9 ef<Home><CtrlRight><CtrlF><CtrlF>", "ab, cd9 ef", 10, false},
      {"ab, cd<Home><Right><CtrlRight>", "ab, cd", 4, false},
      {"--ab<Home><CtrlRight>", "--ab", 2, false},
      {"a.b<Left><Ins><CtrlLeft>", "a.b", 0, false},
      // Home, End and their Ctrl forms.
      {"abc<Home>", "abc", 0, false},
      {"abc<CtrlK>", "abc", 0, false},
      {"abc<Home><End>", "abc", 3, false},
      {"abc<Home><Ins><CtrlN>", "abc", 3, false},
      // Erase to end and erase line.
      {"abcd<Left><Left><CtrlEnd>", "ab", 2, false},
      {"abcd<Left><Left><CtrlE>", "ab", 2, false},
      {"abc<Ins><CtrlEnd>", "abc", 3, false},
      {"abc<Esc>", "", 0, false},
      {"abc<Ins><CtrlU>x", "x", 1, false},
      // Keys that do nothing, and those that beep.
      {"ab<Ins><CtrlJ>", "ab", 2, false},
      {"ab<Ins><CtrlT>", "ab", 2, true},
      {"ab<Ins><F1><F12>", "ab", 2, true},
      {"ab<Ins><Up><Down><PgUp><PgDn><CtrlHome><CtrlPgUp><CtrlPgDn>", "ab", 2,
       true, 7},
      {"ab<ShiftTab><Ctrl2><CtrlG><CtrlL><Ctrl^><Ctrl_>", "ab", 2, false, 6},
      {"ab<AltX><Alt5><Alt-><Alt=>", "ab", 2, false, 4},
      {"ab<ShiftF1><CtrlF10><AltF12><F13>", "ab", 2, false, 4},
      // A character without a code (typed as UTF-8 beyond 255) beeps.
      {"ab<Ins><Uncoded><AltUncoded>\xe9", "ab\xe9", 3, true, 2},
      {"ab<Ins><AltBS><Alt,><AltLeft><CtrlUp><CtrlDel><Begin><Unknown>", "ab",
       2, true},
      // Ordinary control characters and 127 are entered.
      {"<CtrlA><CtrlZ><Del127>", "\x01\x1a\x7f", 3, false},
  };
  for (const EditCase& c : cases) {
    Typed typed = Type(c.keys);
    const LineEditor& editor = typed.editor;
    EXPECT_EQ(editor.line(), c.line) << c.keys;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.keys;
    EXPECT_EQ(editor.insert_mode(), c.insert) << c.keys;
    EXPECT_EQ(typed.beeps, c.beeps) << c.keys;
    EXPECT_EQ(editor.state(), LineEditor::State::kEditing) << c.keys;
  }
}

TEST(LineEditor, EnterAndBreakEndWithTheCursorAtTheEnd) {
  Typed accepted = Type("abc<Left><Left><Enter>x");
  EXPECT_EQ(accepted.editor.state(), LineEditor::State::kAccepted);
  EXPECT_EQ(accepted.editor.line(), "abc");  // nothing after Enter counts
  EXPECT_EQ(accepted.editor.cursor(), 3u);

  Typed broken = Type("abc<Home><CtrlC>x");
  EXPECT_EQ(broken.editor.state(), LineEditor::State::kBroken);
  EXPECT_EQ(broken.editor.line(), "abc");
  EXPECT_EQ(broken.editor.cursor(), 3u);
}

TEST(LineEditor, KeyLineFlipsOnEveryCtrlT) {
  EXPECT_EQ(Type("<CtrlT>").key_line_flips, 1);
  EXPECT_EQ(Type("a<CtrlT>b<CtrlT><CtrlT>").key_line_flips, 3);
}

TEST(LineEditor, TheLongestLine) {
  std::string full(kMaxLineLength, 'a');
  Typed typed = Type(full);
  EXPECT_EQ(typed.editor.line().size(), kMaxLineLength);
  EXPECT_EQ(typed.beeps, 0);

  // One character more, a Tab or a Right at the end beep and enter nothing.
  for (std::string more : {"b", "<Tab>", "<Right>", "<Home><Ins>b"}) {
    typed = Type(more, full);
    EXPECT_EQ(typed.editor.line(), full) << more;
    EXPECT_EQ(typed.beeps, 1) << more;
  }
  // Overwriting inside a full line lengthens nothing.
  typed = Type("<Home>bb<Tab>", full);
  EXPECT_EQ(typed.beeps, 0);
  EXPECT_EQ(typed.editor.line(),
            "bb      " + std::string(kMaxLineLength - 8, 'a'));
  // At the end of a line a Tab reaches the next multiple of 8: from the
  // last one within the longest line on it would pass it, and beeps.
  const size_t last_stop = kMaxLineLength / 8 * 8;
  typed = Type(std::string(last_stop - 1, 'a') + "<Tab>");
  EXPECT_EQ(typed.beeps, 0);
  EXPECT_EQ(typed.editor.line().size(), last_stop);
  if (last_stop < kMaxLineLength) {
    typed = Type(std::string(last_stop, 'a') + "<Tab>");
    EXPECT_EQ(typed.beeps, 1);
    EXPECT_EQ(typed.editor.line().size(), last_stop);
  }
}

TEST(LineEditor, PendingGroup) {
  // Characters read while another key waits are held, at most 16, and go
  // into the line as one change.
  LineEditor editor;
  for (int i = 0; i < 20; ++i) editor.Feed({EditAction::kCharacter, 'x'}, true);
  EXPECT_EQ(editor.line().size(), 16u);
  EXPECT_EQ(editor.pending(), 4u);
  ScreenUpdate update = editor.TakeUpdate();
  EXPECT_EQ(update.changed_from, 0u);
  // Any other key enters the group before it acts.
  editor.Feed({EditAction::kHome}, true);
  EXPECT_EQ(editor.line().size(), 20u);
  EXPECT_EQ(editor.cursor(), 0u);
  EXPECT_EQ(editor.pending(), 0u);
  // No key waiting: the group goes in at once.
  editor.Feed({EditAction::kCharacter, 'y'}, true);
  editor.Feed({EditAction::kCharacter, 'z'}, false);
  EXPECT_EQ(editor.line().substr(0, 3), "yzx");
  EXPECT_EQ(editor.cursor(), 2u);

  // A group that would pass the longest line is refused whole, with one
  // beep: 6 characters on a line 5 short of it.
  const size_t nearly = kMaxLineLength - 5;
  LineEditor nearly_full;
  for (size_t i = 0; i < nearly; ++i)
    nearly_full.Feed({EditAction::kCharacter, 'a'}, false);
  nearly_full.TakeUpdate();
  for (int i = 0; i < 5; ++i)
    nearly_full.Feed({EditAction::kCharacter, 'b'}, true);
  nearly_full.Feed({EditAction::kCharacter, 'b'}, false);
  EXPECT_EQ(nearly_full.line(), std::string(nearly, 'a'));
  EXPECT_EQ(nearly_full.TakeUpdate().beeps, 1);

  // The blank that Right enters at the end of the line is held in the
  // pending group too: with the characters that follow it the group passes
  // the longest line and is refused whole, blank and all.
  LineEditor right_at_end;
  for (size_t i = 0; i < nearly; ++i)
    right_at_end.Feed({EditAction::kCharacter, 'a'}, false);
  right_at_end.TakeUpdate();
  right_at_end.Feed({EditAction::kRight}, true);
  for (int i = 0; i < 4; ++i)
    right_at_end.Feed({EditAction::kCharacter, 'b'}, true);
  right_at_end.Feed({EditAction::kCharacter, 'b'}, false);
  EXPECT_EQ(right_at_end.line(), std::string(nearly, 'a'));
  EXPECT_EQ(right_at_end.TakeUpdate().beeps, 1);
  // While nothing else waits the blank goes in at once.
  right_at_end.Feed({EditAction::kRight}, false);
  EXPECT_EQ(right_at_end.line(), std::string(nearly, 'a') + " ");
  EXPECT_EQ(right_at_end.pending(), 0u);

  // The end of the input enters what is pending.
  LineEditor ended;
  ended.Feed({EditAction::kCharacter, 'a'}, true);
  ended.Feed({EditAction::kHome}, true);
  ended.Feed({EditAction::kCharacter, 'b'}, true);
  ended.FinishAtEnd();
  EXPECT_EQ(ended.line(), "b");
  EXPECT_EQ(ended.cursor(), 1u);
}

TEST(LineEditor, UpdatesCoverTheLineFromTheFirstChange) {
  LineEditor editor;
  for (char c : std::string("abcdef"))
    editor.Feed({EditAction::kCharacter, static_cast<uint8_t>(c)}, false);
  ScreenUpdate first = editor.TakeUpdate();
  EXPECT_EQ(first.changed_from, 0u);
  EXPECT_EQ(first.shown_length, 0u);

  editor.Feed({EditAction::kHome}, false);
  editor.Feed({EditAction::kRight}, false);
  editor.Feed({EditAction::kRight}, false);
  ScreenUpdate moved = editor.TakeUpdate();
  EXPECT_EQ(moved.changed_from, ScreenUpdate::kNothingChanged);
  EXPECT_FALSE(moved.mode_changed);

  editor.Feed({EditAction::kInsertToggle}, false);
  editor.Feed({EditAction::kCharacter, 'x'}, false);
  editor.Feed({EditAction::kDelete}, false);  // deletes the c after x
  ScreenUpdate inserted = editor.TakeUpdate();
  EXPECT_EQ(inserted.changed_from, 2u);
  EXPECT_EQ(inserted.shown_length, 6u);
  EXPECT_TRUE(inserted.mode_changed);
  EXPECT_EQ(editor.line(), "abxdef");

  editor.Feed({EditAction::kEraseToEnd}, false);
  ScreenUpdate erased = editor.TakeUpdate();
  EXPECT_EQ(erased.changed_from, 3u);
  EXPECT_EQ(erased.shown_length, 6u);
  EXPECT_TRUE(erased.mode_changed);  // insert mode went off
  EXPECT_EQ(editor.line(), "abx");
}

TEST(LineEditor, RedirectedBytesActAsTheirKeys) {
  EXPECT_FALSE(ActionOfRedirectedByte(10).has_value());
  EXPECT_EQ(ActionOfRedirectedByte(0)->action, EditAction::kCharacter);
  EXPECT_EQ(ActionOfRedirectedByte(0)->character, 254);
  EXPECT_EQ(ActionOfRedirectedByte(254)->action, EditAction::kRefused);
  EXPECT_EQ(ActionOfRedirectedByte(127)->action, EditAction::kCharacter);
  EXPECT_EQ(ActionOfRedirectedByte(255)->action, EditAction::kCharacter);
  EXPECT_EQ(ActionOfRedirectedByte(26)->action, EditAction::kCharacter);
  EXPECT_EQ(ActionOfRedirectedByte(27)->action, EditAction::kEraseLine);
  EXPECT_EQ(ActionOfRedirectedByte(20)->action, EditAction::kKeyLine);
  EXPECT_EQ(ActionOfRedirectedByte(3)->action, EditAction::kBreak);
  EXPECT_EQ(ActionOfRedirectedByte(13)->action, EditAction::kAccept);
}

TEST(LineEditor, AnyKeysKeepTheLineWithinItsLimits) {
  uint32_t seed = 99;
  for (int round = 0; round < 300; ++round) {
    LineEditor editor;
    for (int step = 0;
         step < 400 && editor.state() == LineEditor::State::kEditing; ++step) {
      seed = seed * 1103515245 + 12345;
      uint8_t byte = static_cast<uint8_t>(seed >> 16);
      if (byte == 3 || byte == 13) byte = 'q';
      editor.Feed(ActionOfKey(CharacterKey(byte)), (seed >> 8) % 3 != 0);
      ASSERT_LE(editor.line().size(), kMaxLineLength);
      ASSERT_LE(editor.cursor(), editor.line().size());
      for (char c : editor.line()) {
        ASSERT_TRUE(c != 0 && c != 9 && c != 10 && c != 13);
      }
    }
  }
}

}  // namespace
}  // namespace korvat
