#include "console/line_editor.h"

#include <algorithm>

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
  if (input.action == EditAction::kRight && cursor_ == line_.size()) {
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

void LineEditor::FinishAtEnd() {
  EnterPendingGroup();
  cursor_ = line_.size();
}

ScreenUpdate LineEditor::TakeUpdate() {
  ScreenUpdate update = update_;
  update_ = ScreenUpdate{};
  update_.shown_length = line_.size();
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
  size_t new_length = insert_mode_ ? line_.size() + count
                                   : std::max(line_.size(), cursor_ + count);
  if (new_length > kMaxLineLength) {
    ++update_.beeps;
    return;
  }
  const char* text = reinterpret_cast<const char*>(characters);
  if (insert_mode_) {
    line_.insert(cursor_, text, count);
  } else {
    line_.replace(cursor_, std::min(count, line_.size() - cursor_), text,
                  count);
  }
  Changed(cursor_);
  cursor_ += count;
}

void LineEditor::Act(EditAction action) {
  switch (action) {
    case EditAction::kCharacter:
      break;  // characters go through the pending group
    case EditAction::kAccept:
      cursor_ = line_.size();
      state_ = State::kAccepted;
      break;
    case EditAction::kDeleteLeft:
      if (cursor_ > 0) {
        --cursor_;
        line_.erase(cursor_, 1);
        Changed(cursor_);
      } else if (!line_.empty()) {
        line_.erase(0, 1);
        Changed(0);
      }
      break;
    case EditAction::kDelete:
      if (cursor_ < line_.size()) {
        line_.erase(cursor_, 1);
        Changed(cursor_);
      }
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
      if (cursor_ < line_.size()) ++cursor_;
      break;
    case EditAction::kWordLeft: {
      SetInsertMode(false);
      auto at = [this](size_t i) { return static_cast<uint8_t>(line_[i]); };
      while (cursor_ > 0 && !IsWordCharacter(at(cursor_ - 1))) --cursor_;
      while (cursor_ > 0 && IsWordCharacter(at(cursor_ - 1))) --cursor_;
      break;
    }
    case EditAction::kWordRight: {
      SetInsertMode(false);
      auto at = [this](size_t i) { return static_cast<uint8_t>(line_[i]); };
      while (cursor_ < line_.size() && IsWordCharacter(at(cursor_))) ++cursor_;
      while (cursor_ < line_.size() && !IsWordCharacter(at(cursor_))) ++cursor_;
      break;
    }
    case EditAction::kHome:
      SetInsertMode(false);
      cursor_ = 0;
      break;
    case EditAction::kEnd:
      SetInsertMode(false);
      cursor_ = line_.size();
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
      cursor_ = line_.size();
      state_ = State::kBroken;
      break;
    case EditAction::kNoEffect:
      SetInsertMode(false);
      break;
    case EditAction::kKeyLine:
      ++update_.key_line_flips;
      break;
    case EditAction::kRefused:
      ++update_.beeps;
      break;
    case EditAction::kFunctionKey:
    case EditAction::kIgnored:
      break;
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
  if (position >= line_.size()) return;
  line_.erase(position);
  Changed(position);
}

}  // namespace korvat
