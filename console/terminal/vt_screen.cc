// The screen drawn with escape sequences: glyphs, moves, the key line.
#include "console/terminal/vt_screen.h"

#include <atomic>
#include <cstring>

namespace korvat {
namespace {

constexpr std::string_view kSaveCursor =
    "\x1b"
    "7";
constexpr std::string_view kRestoreCursor =
    "\x1b"
    "8";
// Scrolling region reset to the whole screen; it homes the cursor, hence
// the cursor is saved around it.
constexpr std::string_view kWholeScreenWindow =
    "\x1b"
    "7\x1b[r\x1b"
    "8";
constexpr std::string_view kEraseRow = "\x1b[2K";
constexpr std::string_view kEraseToRowEnd = "\x1b[K";
// IND: one row down, keeping the column; at the bottom of the scrolling
// region the region scrolls up.
constexpr std::string_view kIndex =
    "\x1b"
    "D";
constexpr std::string_view kLinuxDefaultShape = "\x1b[?0c";

std::string MoveToRow(int row) { return "\x1b[" + std::to_string(row) + ";1H"; }

// Row `row` cleared, the cursor kept.
std::string ClearRowBytes(int row) {
  return std::string(kSaveCursor) + MoveToRow(row) + std::string(kEraseRow) +
         std::string(kRestoreCursor);
}

}  // namespace

std::string EchoGlyph(uint8_t c, bool utf8, bool vt100) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  if (c < 0xA0) {
    // One column in reverse video: ^A shows as a reversed A, 127 and the
    // codes 128 to 159 as a reversed question mark. The echo sets no other
    // attribute, so SGR 0 may end it where SGR 27 is not known.
    char letter = c < 0x20 ? static_cast<char>(c + 0x40) : '?';
    return std::string("\x1b[7m") + letter + (vt100 ? "\x1b[m" : "\x1b[27m");
  }
  if (!utf8) return std::string(1, static_cast<char>(c));
  // Latin-1 160 to 255 in UTF-8: two bytes, 110000xx 10xxxxxx.
  std::string glyph;
  glyph.push_back(static_cast<char>(0xC0 | (c >> 6)));
  glyph.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  return glyph;
}

void VtScreen::PutGlyph(uint8_t c) {
  sink_.Write(EchoGlyph(c, dialect_.utf8, dialect_.vt100));
}

void VtScreen::NextRow() { sink_.Write("\r\n"); }

void VtScreen::Down(int rows) {
  for (int row = 0; row < rows; ++row) sink_.Write(kIndex);
}

// CUU: up, keeping the column; never beyond the top.
void VtScreen::Up(int rows) {
  if (rows > 0) sink_.Write("\x1b[" + std::to_string(rows) + "A");
}

// CHA: the column on the cursor's row; on a VT100, which has no CHA, a
// carriage return and CUF.
std::string VtScreen::ColumnBytes(int column) const {
  if (!dialect_.vt100) return "\x1b[" + std::to_string(column) + "G";
  if (column <= 1) return "\r";
  return "\r\x1b[" + std::to_string(column - 1) + "C";
}

void VtScreen::ToColumn(int column) { sink_.Write(ColumnBytes(column)); }

// A cursor on the last row is first brought into the window: IND scrolls
// the screen up there (and moves down one row anywhere else), then CUU goes
// back up one row, both keeping the column. Setting the scrolling region
// homes the cursor, hence the save and restore around it.
void VtScreen::KeepLastRowOut(int rows) {
  sink_.Write(kIndex);
  sink_.Write("\x1b[A");
  sink_.Write(kSaveCursor);
  sink_.Write("\x1b[1;" + std::to_string(rows - 1) + "r");
  sink_.Write(kRestoreCursor);
  window_set_ = 1;
}

void VtScreen::ScrollWholeScreen() {
  if (!window_set_) return;
  sink_.Write(kWholeScreenWindow);
  window_set_ = 0;
}

void VtScreen::ShowKeyLine(int row, std::string_view text) {
  std::string clear = ClearRowBytes(row);
  clear_key_line_length_ = 0;
  // The row number has at most 10 digits: the bytes always fit.
  if (clear.size() <= sizeof(clear_key_line_)) {
    std::memcpy(clear_key_line_, clear.data(), clear.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    clear_key_line_length_ = static_cast<sig_atomic_t>(clear.size());
  }
  sink_.Write(kSaveCursor);
  sink_.Write(MoveToRow(row));
  sink_.Write(text);
  sink_.Write(kEraseToRowEnd);
  sink_.Write(kRestoreCursor);
  key_line_shown_ = 1;
}

void VtScreen::ClearKeyLine(int row) {
  sink_.Write(ClearRowBytes(row));
  key_line_shown_ = 0;
}

// ED: not bounded by the scrolling region.
void VtScreen::ClearToScreenEnd() { sink_.Write("\x1b[J"); }

std::string_view VtScreen::OwnShapeBytes() const {
  if (dialect_.linux_console) return kLinuxDefaultShape;
  return std::string_view(own_shape_, static_cast<size_t>(own_shape_length_));
}

// Overwrite mode shows an underline, insert mode a block (on the Linux
// console a half block), both blinking. A VT100 has one shape.
void VtScreen::SetCursorShape(CursorShape shape) {
  if (dialect_.vt100) return;
  switch (shape) {
    case CursorShape::kTerminalDefault:
      if (!shape_set_) return;
      sink_.Write(OwnShapeBytes());
      shape_set_ = 0;
      return;
    case CursorShape::kOverwrite:
      sink_.Write(dialect_.linux_console ? "\x1b[?2c" : "\x1b[3 q");
      break;
    case CursorShape::kInsert:
      sink_.Write(dialect_.linux_console ? "\x1b[?4c" : "\x1b[1 q");
      break;
  }
  shape_set_ = 1;
}

// The Linux console and a VT100 take no DCS; xterm alone is asked its
// name, by which it is known to keep its rows on a resize. The device
// attributes come last, answered by all.
uint8_t VtScreen::Askable() const {
  if (!dialect_.asks) return 0;
  uint8_t questions = QuestionBit(TerminalQuestion::kCursorPosition) |
                      QuestionBit(TerminalQuestion::kDeviceAttributes);
  if (dialect_.linux_console || dialect_.vt100) return questions;
  questions |= QuestionBit(TerminalQuestion::kCursorShape);
  if (dialect_.xterm_modes) {
    questions |= QuestionBit(TerminalQuestion::kTerminalName);
  }
  return questions;
}

void VtScreen::Ask(uint8_t questions) {
  const uint8_t askable = questions & Askable();
  auto asks = [askable](TerminalQuestion question) {
    return (askable & QuestionBit(question)) != 0;
  };
  if (asks(TerminalQuestion::kCursorPosition)) sink_.Write("\x1b[6n");
  // DECRQSS of DECSCUSR.
  if (asks(TerminalQuestion::kCursorShape)) {
    sink_.Write(
        "\x1bP$q q\x1b"
        "\\");
  }
  if (asks(TerminalQuestion::kTerminalName)) sink_.Write("\x1b[>0q");
  if (asks(TerminalQuestion::kDeviceAttributes)) sink_.Write("\x1b[c");
  sink_.Flush();
}

// DECSCUSR's shapes are 0 (the default) to 6.
void VtScreen::KeepOwnCursorShape(int shape) {
  if (shape < 0 || shape > 6) return;
  own_shape_length_ = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  own_shape_[2] = static_cast<char>('0' + shape);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  own_shape_length_ = 5;
}

// XTSAVE then DECSET of 1036; Restore's XTRESTORE gives back what was
// saved.
void VtScreen::SendAltAsEscape() {
  if (!dialect_.xterm_modes || alt_as_escape_) return;
  sink_.Write("\x1b[?1036s\x1b[?1036h");
  alt_as_escape_ = 1;
}

// CUD: down, keeping the column, never beyond the text window's bottom;
// the rows of the text are on the screen already. Then the column.
void VtScreen::NoteTextEnd(int rows_down, int column) {
  std::string move;
  if (rows_down > 0) move = "\x1b[" + std::to_string(rows_down) + "B";
  move += ColumnBytes(column);
  text_end_length_ = 0;
  // Two numbers of at most 10 digits: the bytes always fit.
  if (move.size() <= sizeof(text_end_)) {
    std::memcpy(text_end_, move.data(), move.size());
    std::atomic_signal_fence(std::memory_order_seq_cst);
    text_end_length_ = static_cast<sig_atomic_t>(move.size());
  }
}

void VtScreen::ForgetTextEnd() { text_end_length_ = 0; }

bool VtScreen::MovePastText(bool line_end) {
  sig_atomic_t length = text_end_length_;
  if (length == 0) return false;
  text_end_length_ = 0;
  sink_.WriteNow(std::string_view(text_end_, static_cast<size_t>(length)));
  if (line_end) sink_.WriteNow("\r\n");
  return true;
}

void VtScreen::Flush() { sink_.Flush(); }

void VtScreen::Restore() {
  if (key_line_shown_) {
    sink_.WriteNow(std::string_view(
        clear_key_line_, static_cast<size_t>(clear_key_line_length_)));
    key_line_shown_ = 0;
  }
  if (window_set_) {
    sink_.WriteNow(kWholeScreenWindow);
    window_set_ = 0;
  }
  if (shape_set_) {
    sink_.WriteNow(OwnShapeBytes());
    shape_set_ = 0;
  }
  if (alt_as_escape_) {
    sink_.WriteNow("\x1b[?1036r");
    alt_as_escape_ = 0;
  }
}

}  // namespace korvat
