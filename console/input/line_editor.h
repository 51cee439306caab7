// The line editor: keys in; the line, its cursor and the screen updates out.
#ifndef KORVAT_CONSOLE_INPUT_LINE_EDITOR_H_
#define KORVAT_CONSOLE_INPUT_LINE_EDITOR_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "console/number_text/decimal_scan.h"
#include "console/terminal/key.h"

namespace korvat {

// The longest line that can be typed, and the most characters held back in
// the pending group before they are entered. The longest line is the number
// scanner's window, so that a number on a full line is read whole.
inline constexpr size_t kMaxLineLength = kScanWindow;
inline constexpr size_t kPendingGroupSize = 16;

// What one key does to the line being edited.
enum class EditAction : uint8_t {
  kCharacter,     // enters `character`
  kAccept,        // Enter, Ctrl-M
  kDeleteLeft,    // Backspace, Ctrl-H
  kDelete,        // Del
  kTab,           // Tab, Ctrl-I
  kInsertToggle,  // Ins, Ctrl-R
  kLeft,          // Left, Ctrl-]
  kRight,         // Right, Ctrl-backslash
  kWordLeft,      // Ctrl-Left, Ctrl-B
  kWordRight,     // Ctrl-Right, Ctrl-F
  kHome,          // Home, Ctrl-K
  kEnd,           // End, Ctrl-N
  kEraseToEnd,    // Ctrl-End, Ctrl-E
  kEraseLine,     // Esc, Ctrl-U
  kBreak,         // Ctrl-C
  kNoEffect,      // Ctrl-J: nothing, but insert mode goes off
  kKeyLine,       // Ctrl-T: shows or clears the function-key line
  kFunctionKey,   // F1 to F12: nothing, no beep
  kRefused,       // beeps
  kIgnored,       // nothing at all
};

struct EditInput {
  EditAction action;
  uint8_t character = 0;  // for kCharacter
};

// The action of a key read from the terminal.
EditInput ActionOfKey(Key key);

// The action of a byte read from redirected standard input, where each
// byte acts as the key with its code; none for byte 10, which is passed over.
std::optional<EditInput> ActionOfRedirectedByte(uint8_t byte);

// What the screen must show after some keys: the line from `changed_from`
// to its end, blanks where a shortened line no longer reaches, the cursor,
// the cursor shape of the mode, the beeps and the key-line flips.
struct ScreenUpdate {
  static constexpr size_t kNothingChanged = static_cast<size_t>(-1);
  size_t changed_from = kNothingChanged;
  size_t shown_length = 0;  // the length of the line as last shown
  bool mode_changed = false;
  // Beeps before the line's change is shown, and after it: a refused key
  // that follows characters still pending beeps once they are entered.
  int beeps = 0;
  int beeps_after_change = 0;
  int key_line_flips = 0;
};

// The line editor as a state machine: keys in; line, cursor, mode and the
// screen updates out. It knows nothing of terminals.
class LineEditor {
 public:
  enum class State : uint8_t { kEditing, kAccepted, kBroken };

  // An empty line, the cursor at 0, overwrite mode.
  LineEditor() = default;

  // One key. `key_waiting` tells whether another key is already waiting;
  // characters are then held in the pending group instead of shown one by
  // one. Redirected input passes true: its groups end only when full or at
  // a byte that is not a character.
  void Feed(EditInput input, bool key_waiting);

  // Ordinary characters of redirected input, entered as Feed enters each
  // with a key waiting: they fill the pending group, which is entered
  // whenever it holds 16, and the rest stays pending. `group_ends` says
  // that a key that is not a character follows, before which the group is
  // entered anyway: it is entered at once.
  void FeedCharacters(const uint8_t* characters, size_t count, bool group_ends);

  // The input ended inside the line: the pending group is entered and the
  // cursor goes to the end of the text.
  void FinishAtEnd();

  std::string_view line() const {
    return std::string_view(reinterpret_cast<const char*>(line_), length_);
  }
  size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_mode_; }
  State state() const { return state_; }
  size_t pending() const { return pending_length_; }

  // The updates since the last call; the line counts as shown afterwards.
  ScreenUpdate TakeUpdate();

 private:
  // Puts a character in the pending group, which is entered at once unless
  // another key is waiting and the group has room.
  void Hold(uint8_t character, bool key_waiting);
  void EnterPendingGroup();
  void EnterGroup(const uint8_t* characters, size_t count);
  void Act(EditAction action);
  void Changed(size_t from);
  void Beep();
  void SetInsertMode(bool on);
  void EraseFrom(size_t position);
  void RemoveAt(size_t position);

  // The line in place: a line never grows beyond 255, so it needs no
  // allocation.
  uint8_t line_[kMaxLineLength];  // the first length_ hold the line
  size_t length_ = 0;
  size_t cursor_ = 0;
  bool insert_mode_ = false;
  State state_ = State::kEditing;
  uint8_t pending_[kPendingGroupSize];  // the first pending_length_
  size_t pending_length_ = 0;
  ScreenUpdate update_;
};

// How far FeedRedirectedBytes goes in one call.
enum class FeedExtent : uint8_t {
  // Up to the first byte that can change what the echo shows: a group
  // entered, or any key that is not a character.
  kOneChange,
  // Up to the end of the line, where no echo is shown.
  kWholeLine,
};

// Feeds bytes of redirected standard input to `editor`, each as the key of
// ActionOfRedirectedByte with another key waiting, and returns how many
// were taken. It stops after the byte that accepts or breaks the line, at
// the end of `bytes`, and after the first change with kOneChange, so that
// an echo shown after each call is the echo shown after each byte. Runs of
// characters enter a group at a time.
// `feed` carries what FeedRedirectedBytes keeps from one call to the next.
struct RedirectedFeed {
  // The last byte fed, for the byte before the first of the next feed.
  uint8_t last_fed_byte = 0;
  // The line feeds passed over so far with no CR right before them: lines
  // that end at LF alone, which never end.
  size_t lone_line_feeds = 0;
};
size_t FeedRedirectedBytes(RedirectedFeed& feed, LineEditor& editor,
                           std::span<const uint8_t> bytes, FeedExtent extent);

// Whether `c` belongs to a word for the word-left and word-right keys.
bool IsWordCharacter(uint8_t c);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_LINE_EDITOR_H_
