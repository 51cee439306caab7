// The line editor: the action of every key, and what each does to the line.
#include "console/input/line_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace korvat {
namespace {

// The action of every control code 0 to 31 typed alone.
constexpr EditAction kControlActions[32] = {
    EditAction::kRefused,       // 0   Ctrl-2
    EditAction::kCharacter,     // 1   Ctrl-A
    EditAction::kWordLeft,      // 2   Ctrl-B
    EditAction::kBreak,         // 3   Ctrl-C
    EditAction::kCharacter,     // 4   Ctrl-D
    EditAction::kEraseToEnd,    // 5   Ctrl-E
    EditAction::kWordRight,     // 6   Ctrl-F
    EditAction::kRefused,       // 7   Ctrl-G
    EditAction::kDeleteLeft,    // 8   Ctrl-H, Backspace
    EditAction::kTab,           // 9   Ctrl-I, Tab
    EditAction::kNoEffect,      // 10  Ctrl-J
    EditAction::kHome,          // 11  Ctrl-K
    EditAction::kRefused,       // 12  Ctrl-L
    EditAction::kAccept,        // 13  Ctrl-M, Enter
    EditAction::kEnd,           // 14  Ctrl-N
    EditAction::kCharacter,     // 15  Ctrl-O
    EditAction::kCharacter,     // 16  Ctrl-P
    EditAction::kCharacter,     // 17  Ctrl-Q
    EditAction::kInsertToggle,  // 18  Ctrl-R
    EditAction::kCharacter,     // 19  Ctrl-S
    EditAction::kKeyLine,       // 20  Ctrl-T
    EditAction::kEraseLine,     // 21  Ctrl-U
    EditAction::kCharacter,     // 22  Ctrl-V
    EditAction::kCharacter,     // 23  Ctrl-W
    EditAction::kCharacter,     // 24  Ctrl-X
    EditAction::kCharacter,     // 25  Ctrl-Y
    EditAction::kCharacter,     // 26  Ctrl-Z
    EditAction::kEraseLine,     // 27  Esc
    EditAction::kRight,         // 28  Ctrl-backslash
    EditAction::kLeft,          // 29  Ctrl-]
    EditAction::kRefused,       // 30  Ctrl-^
    EditAction::kRefused,       // 31  Ctrl-_
};

// The bytes of redirected input that enter as the character of their own
// code: every byte whose action is kCharacter but byte 0, which enters 254.
constexpr std::array<bool, 256> kEntersAsItself = [] {
  std::array<bool, 256> table{};
  for (size_t byte = 1; byte < table.size(); ++byte) {
    table[byte] = byte != 254 && (byte >= 32 || kControlActions[byte] ==
                                                    EditAction::kCharacter);
  }
  return table;
}();

// The length of the run of printable ASCII (32 to 127) that `bytes` start
// with, counted eight bytes at a time and so short of it by up to seven.
// All of these bytes enter as themselves.
size_t PrintableRunLength(std::span<const uint8_t> bytes) {
  // A byte b below 128 is 32 or more when b + 96 reaches 128; the sum stays
  // below 256, so no byte carries into the next.
  constexpr uint64_t kTopBits = 0x8080808080808080;
  constexpr uint64_t kPlus96 = 0x6060606060606060;
  size_t length = 0;
  while (length + 8 <= bytes.size()) {
    uint64_t eight;
    std::memcpy(&eight, bytes.data() + length, 8);
    if ((eight & kTopBits) != 0 || ((eight + kPlus96) & kTopBits) != kTopBits) {
      break;
    }
    length += 8;
  }
  return length;
}

EditInput ActionOfCode(uint8_t code) {
  if (code >= 32) return {EditAction::kCharacter, code};
  return {kControlActions[code], code};
}

bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A character key with modifiers (Alt as ESC and the key; Ctrl and Shift
// only from terminals that report them with the character).
EditInput ActionOfModifiedCharacter(Key key) {
  if (key.modifiers & kAlt) {
    // Alt with a letter, a digit, minus or equals beeps; Alt with any other
    // key (Alt-Backspace, Alt-Esc) is ignored.
    uint8_t c = key.code;
    bool refused =
        IsLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '=';
    return {refused ? EditAction::kRefused : EditAction::kIgnored};
  }
  if ((key.modifiers & kCtrl) && IsLetter(key.code)) {
    return ActionOfCode(static_cast<uint8_t>(key.code & 0x1F));
  }
  return ActionOfCode(key.code);
}

bool Unmodified(Key key) { return (key.modifiers & ~kShift) == 0; }

}  // namespace

bool IsWordCharacter(uint8_t c) {
  return IsLetter(c) || (c >= '0' && c <= '9');
}

EditInput ActionOfKey(Key key) {
  // Shift alone changes none of the editing keys.
  bool alt = (key.modifiers & kAlt) != 0;
  bool ctrl = (key.modifiers & kCtrl) != 0;
  switch (key.name) {
    case KeyName::kCharacter:
      if (key.modifiers == 0) return ActionOfCode(key.code);
      return ActionOfModifiedCharacter(key);
    case KeyName::kLeft:
    case KeyName::kRight: {
      bool left = key.name == KeyName::kLeft;
      if (alt) return {EditAction::kIgnored};
      if (ctrl) return {left ? EditAction::kWordLeft : EditAction::kWordRight};
      return {left ? EditAction::kLeft : EditAction::kRight};
    }
    case KeyName::kHome:
      if (alt) return {EditAction::kIgnored};
      return {ctrl ? EditAction::kRefused : EditAction::kHome};
    case KeyName::kEnd:
      if (alt) return {EditAction::kIgnored};
      return {ctrl ? EditAction::kEraseToEnd : EditAction::kEnd};
    case KeyName::kUp:
    case KeyName::kDown:
      return {Unmodified(key) ? EditAction::kRefused : EditAction::kIgnored};
    case KeyName::kPageUp:
    case KeyName::kPageDown:
      // PgUp and PgDn beep, with Ctrl too.
      return {alt ? EditAction::kIgnored : EditAction::kRefused};
    case KeyName::kInsert:
      return {Unmodified(key) ? EditAction::kInsertToggle
                              : EditAction::kIgnored};
    case KeyName::kDelete:
      return {Unmodified(key) ? EditAction::kDelete : EditAction::kIgnored};
    case KeyName::kFunction:
      // F1 to F12 do nothing; with Shift, Ctrl or Alt they beep, and so do
      // F13 to F20, which terminals send for shifted keys.
      if (key.code <= 12 && key.modifiers == 0)
        return {EditAction::kFunctionKey};
      return {EditAction::kRefused};
    case KeyName::kBackTab:
    case KeyName::kUncodedCharacter:  // with any modifier
      return {EditAction::kRefused};
    case KeyName::kBegin:
    case KeyName::kUnknown:
      return {EditAction::kIgnored};
  }
  return {EditAction::kIgnored};
}

std::optional<EditInput> ActionOfRedirectedByte(uint8_t byte) {
  switch (byte) {
    case 10:
      return std::nullopt;  // passed over
    case 0:
      return EditInput{EditAction::kCharacter, 254};  // enters 254
    case 254:
      return EditInput{EditAction::kRefused};
    default:
      return ActionOfCode(byte);
  }
}

void LineEditor::Feed(EditInput input, bool key_waiting) {
  if (state_ != State::kEditing) return;
  if (input.action == EditAction::kCharacter) {
    Hold(input.character, key_waiting);
    return;
  }
  EnterPendingGroup();  // before any key that is not a character
  if (input.action == EditAction::kRight && cursor_ == length_) {
    // At the end of the line Right enters a blank as if it were typed: it
    // joins the characters that are waiting, and the group they make is
    // entered or refused whole.
    SetInsertMode(false);
    Hold(' ', key_waiting);
    return;
  }
  Act(input.action);
}

void LineEditor::Hold(uint8_t character, bool key_waiting) {
  pending_[pending_length_++] = character;
  if (!key_waiting || pending_length_ == kPendingGroupSize) {
    EnterPendingGroup();
  }
}

void LineEditor::FeedCharacters(const uint8_t* characters, size_t count,
                                bool group_ends) {
  if (state_ != State::kEditing) return;
  while (count > 0) {
    if (pending_length_ == 0 && (count >= kPendingGroupSize || group_ends)) {
      // A group straight from the input, as if held and entered.
      size_t group = std::min(count, kPendingGroupSize);
      EnterGroup(characters, group);
      characters += group;
      count -= group;
      continue;
    }
    size_t taken = std::min(count, kPendingGroupSize - pending_length_);
    std::memcpy(pending_ + pending_length_, characters, taken);
    pending_length_ += taken;
    characters += taken;
    count -= taken;
    if (pending_length_ == kPendingGroupSize || (count == 0 && group_ends)) {
      EnterPendingGroup();
    }
  }
}

void LineEditor::FinishAtEnd() {
  EnterPendingGroup();
  cursor_ = length_;
}

ScreenUpdate LineEditor::TakeUpdate() {
  ScreenUpdate update = update_;
  update_ = ScreenUpdate{};
  update_.shown_length = length_;
  return update;
}

void LineEditor::EnterPendingGroup() {
  if (pending_length_ == 0) return;
  EnterGroup(pending_, pending_length_);
  pending_length_ = 0;
}

// Enters a group of characters at the cursor, or refuses it whole with one
// beep when it would make the line longer than 255. In overwrite mode only
// the characters that reach past the end of the line lengthen it.
void LineEditor::EnterGroup(const uint8_t* characters, size_t count) {
  size_t new_length =
      insert_mode_ ? length_ + count : std::max(length_, cursor_ + count);
  if (new_length > kMaxLineLength) {
    Beep();
    return;
  }
  if (insert_mode_) {
    std::memmove(line_ + cursor_ + count, line_ + cursor_, length_ - cursor_);
  }
  std::memcpy(line_ + cursor_, characters, count);
  length_ = new_length;
  Changed(cursor_);
  cursor_ += count;
}

void LineEditor::Act(EditAction action) {
  switch (action) {
    case EditAction::kCharacter:
      break;  // characters go through the pending group
    case EditAction::kAccept:
      cursor_ = length_;
      state_ = State::kAccepted;
      break;
    case EditAction::kDeleteLeft:
      if (cursor_ > 0) {
        --cursor_;
        RemoveAt(cursor_);
      } else if (length_ > 0) {
        RemoveAt(0);
      }
      break;
    case EditAction::kDelete:
      if (cursor_ < length_) RemoveAt(cursor_);
      break;
    case EditAction::kTab: {
      // Blanks to the next multiple of 8 of the line position, as one group.
      static constexpr uint8_t kBlanks[8] = {' ', ' ', ' ', ' ',
                                             ' ', ' ', ' ', ' '};
      EnterGroup(kBlanks, 8 - cursor_ % 8);
      break;
    }
    case EditAction::kInsertToggle:
      SetInsertMode(!insert_mode_);
      break;
    case EditAction::kLeft:
      SetInsertMode(false);
      if (cursor_ > 0) --cursor_;
      break;
    case EditAction::kRight:  // at the end of the line: see Feed
      SetInsertMode(false);
      if (cursor_ < length_) ++cursor_;
      break;
    case EditAction::kWordLeft: {
      SetInsertMode(false);
      while (cursor_ > 0 && !IsWordCharacter(line_[cursor_ - 1])) --cursor_;
      while (cursor_ > 0 && IsWordCharacter(line_[cursor_ - 1])) --cursor_;
      break;
    }
    case EditAction::kWordRight: {
      SetInsertMode(false);
      while (cursor_ < length_ && IsWordCharacter(line_[cursor_])) ++cursor_;
      while (cursor_ < length_ && !IsWordCharacter(line_[cursor_])) ++cursor_;
      break;
    }
    case EditAction::kHome:
      SetInsertMode(false);
      cursor_ = 0;
      break;
    case EditAction::kEnd:
      SetInsertMode(false);
      cursor_ = length_;
      break;
    case EditAction::kEraseToEnd:
      SetInsertMode(false);
      EraseFrom(cursor_);
      break;
    case EditAction::kEraseLine:
      SetInsertMode(false);
      EraseFrom(0);
      cursor_ = 0;
      break;
    case EditAction::kBreak:
      cursor_ = length_;
      state_ = State::kBroken;
      break;
    case EditAction::kNoEffect:
      SetInsertMode(false);
      break;
    case EditAction::kKeyLine:
      ++update_.key_line_flips;
      break;
    case EditAction::kRefused:
      Beep();
      break;
    case EditAction::kFunctionKey:
    case EditAction::kIgnored:
      break;
  }
}

// A beep comes after what the same update changed before it.
void LineEditor::Beep() {
  if (update_.changed_from == ScreenUpdate::kNothingChanged) {
    ++update_.beeps;
  } else {
    ++update_.beeps_after_change;
  }
}

void LineEditor::Changed(size_t from) {
  update_.changed_from = std::min(update_.changed_from, from);
}

void LineEditor::SetInsertMode(bool on) {
  if (insert_mode_ == on) return;
  insert_mode_ = on;
  update_.mode_changed = !update_.mode_changed;
}

void LineEditor::EraseFrom(size_t position) {
  if (position >= length_) return;
  length_ = position;
  Changed(position);
}

// Takes out the character at `position`, which is within the line.
void LineEditor::RemoveAt(size_t position) {
  std::memmove(line_ + position, line_ + position + 1, length_ - position - 1);
  --length_;
  Changed(position);
}

size_t FeedRedirectedBytes(RedirectedFeed& feed, LineEditor& editor,
                           std::span<const uint8_t> bytes, FeedExtent extent) {
  constexpr uint8_t kPassedOver = 10;
  constexpr uint8_t kLineEnd = 13;
  bool one_change = extent == FeedExtent::kOneChange;
  size_t i = 0;
  while (i < bytes.size() && editor.state() == LineEditor::State::kEditing) {
    if (bytes[i] == kPassedOver) {  // as after the 13 of the line before
      uint8_t before = i > 0 ? bytes[i - 1] : feed.last_fed_byte;
      if (before != kLineEnd) [[unlikely]]
        ++feed.lone_line_feeds;
      ++i;
      continue;
    }
    // A run of bytes that enter as themselves; with kOneChange no further
    // than the byte that fills the pending group.
    size_t limit = bytes.size();
    if (one_change) {
      limit = std::min(limit, i + kPendingGroupSize - editor.pending());
    }
    size_t end = i;
    if (kEntersAsItself[bytes[i]]) {
      end += PrintableRunLength(bytes.subspan(i, limit - i));
      while (end < limit && kEntersAsItself[bytes[end]]) ++end;
    }
    if (end > i) {
      // With kOneChange a group that fills is a change of its own; else a
      // byte after the run that is no character (byte 10 is passed over
      // and byte 0 enters 254) ends the group, which is then shown with
      // that byte's change.
      bool fills =
          one_change && end - i == kPendingGroupSize - editor.pending();
      bool group_ends = !fills && end < bytes.size() && bytes[end] != 0 &&
                        bytes[end] != kPassedOver &&
                        !kEntersAsItself[bytes[end]];
      editor.FeedCharacters(bytes.data() + i, end - i, group_ends);
      i = end;
      if (fills) break;
      continue;
    }
    std::optional<EditInput> input = ActionOfRedirectedByte(bytes[i++]);
    if (!input) continue;  // byte 10
    editor.Feed(*input, true);
    if (one_change &&
        (input->action != EditAction::kCharacter || editor.pending() == 0)) {
      break;
    }
  }
  if (i > 0) feed.last_fed_byte = bytes[i - 1];
  return i;
}

}  // namespace korvat
