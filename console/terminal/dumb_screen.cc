// The screen of a dumb terminal: the echo with carriage returns,
// backspaces and blanks.
#include "console/terminal/dumb_screen.h"

#include <algorithm>

namespace korvat {

size_t DumbScreen::Glyph(uint8_t c, char* bytes) const {
  if (c < 0x20) {
    bytes[0] = static_cast<char>(c + 0x40);  // ^A as A
    return 1;
  }
  if (c >= 0x7F && c < 0xA0) {
    bytes[0] = '?';
    return 1;
  }
  // Codes 0x80 to 0x9F have already become a question mark, so only 0xA0 to 0xFF get past this
  // test, and two UTF-8 bytes suffice for them.
  if (c < 0x80 || !utf8_) {
    bytes[0] = static_cast<char>(c);
    return 1;
  }
  // Latin-1 160 to 255 in UTF-8.
  bytes[0] = static_cast<char>(0xC0 | (c >> 6));
  // For 0xE9 the lead byte is 0xC3 and this one 0xA9.
  bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
  return 2;
}

void DumbScreen::EchoStartsAt(int column) {
  cursor_ = std::clamp(column, 1, kColumns);
  // One less than the cursor means nothing is written yet, so ClearToScreenEnd has nothing to
  // blank.
  end_ = cursor_ - 1;
  // What stands before the echo is not kept: it is never written again.
  std::fill(cells_, cells_ + kColumns + 1, uint8_t{' '});
}

void DumbScreen::PutGlyph(uint8_t c) {
  char bytes[2];
  sink_.Write(std::string_view(bytes, Glyph(c, bytes)));
  int column = cursor_;
  cells_[column] = c;
  if (column > end_) end_ = column;
  // Stopping at kColumns keeps the next index into cells_ within the array.
  cursor_ = std::min(column + 1, kColumns);
}

void DumbScreen::NextRow() {
  sink_.Write("\r\n");
  EchoStartsAt(1);
}

void DumbScreen::Down(int rows) {
  for (int row = 0; row < rows; ++row) sink_.Write("\n");
}

void DumbScreen::RewriteTo(int column, bool now) {
  column = std::clamp(column, 1, kColumns);
  char bytes[2];
  // Does nothing when the cursor is already at or past `column`.
  for (int at = cursor_; at < column; ++at) {
    std::string_view glyph(bytes, Glyph(cells_[at], bytes));
    if (now) {
      sink_.WriteNow(glyph);
    } else {
      sink_.Write(glyph);
    }
  }
  if (column > cursor_) cursor_ = column;
}

void DumbScreen::ToColumn(int column) {
  column = std::clamp(column, 1, kColumns);
  if (column == 1 && cursor_ > 1) {
    sink_.Write("\r");
    cursor_ = 1;
    return;
  }
  for (int at = cursor_; at > column; --at) sink_.Write("\b");
  // After a move left this leaves RewriteTo nothing to write; for a move right the backspace loop
  // was the empty one.
  if (column < cursor_) cursor_ = column;
  RewriteTo(column, false);
}

// Blanks over what was written right of the cursor, then back.
void DumbScreen::ClearToScreenEnd() {
  int column = cursor_;
  for (int at = column; at <= end_; ++at) {
    cells_[at] = ' ';
    sink_.Write(" ");
  }
  // With the cursor at 3 and end_ at 5, three blanks are followed by three backspaces, so cursor_
  // needs no change.
  for (int at = end_; at >= column; --at) sink_.Write("\b");
  end_ = column - 1;
}

void DumbScreen::NoteTextEnd(int, int column) {
  // The lower bound 1 keeps a noted column distinct from 0, which means none.
  text_end_ = std::clamp(column, 1, kColumns);
}

bool DumbScreen::MovePastText(bool line_end) {
  int column = text_end_;
  if (column == 0) return false;
  // Cleared before any output, so a call that interrupts this one returns false instead of moving
  // the cursor again.
  text_end_ = 0;
  if (column < cursor_) {
    for (int back = cursor_ - column; back > 0; --back) sink_.WriteNow("\b");
    cursor_ = column;
  }
  RewriteTo(column, true);
  if (line_end) sink_.WriteNow("\r\n");
  return true;
}

}  // namespace korvat
