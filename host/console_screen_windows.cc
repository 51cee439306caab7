// The Windows console screen: text and echo with the console's own calls.
#include "host/console_screen_windows.h"

#include <algorithm>
#include <cstring>

namespace korvat {
namespace {

// The cursor's size in percent of the cell: an underline in overwrite mode,
// a block in insert mode.
constexpr DWORD kOverwriteCursorSize = 25;
constexpr DWORD kInsertCursorSize = 100;

constexpr char kBeep = 7;

// Foreground and background swapped: the four colour bits of each.
WORD Reversed(WORD attributes) {
  constexpr WORD kForeground = 0x0F;
  constexpr WORD kBackground = 0xF0;
  // Bits above the low byte stay as they are. Grey on black, 0x07, becomes 0x70, and 0x1E becomes
  // 0xE1.
  return static_cast<WORD>((attributes & ~(kForeground | kBackground)) |
                           ((attributes & kForeground) << 4) |
                           ((attributes & kBackground) >> 4));
}

// Holds the screen's lock for a scope. An SRW lock is not recursive, so a method that holds it
// must not call another that takes it. Look, Settle, LineFeed, PutCell and FillRow take no lock
// and count on their caller holding it.
class Locked {
 public:
  explicit Locked(SRWLOCK& lock) : lock_(lock) {
    AcquireSRWLockExclusive(&lock_);
  }
  ~Locked() { ReleaseSRWLockExclusive(&lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace

// The console as one call finds it, and the cursor as it moves.
struct ConsoleScreen::View {
  // Stays false when Look finds no console. The other fields are then mere defaults, so callers
  // return before they use them.
  bool valid = false;
  SHORT x = 0;
  SHORT y = 0;
  SHORT width = 80;
  SHORT top = 0;  // the window's rows in the screen buffer
  SHORT bottom = 0;
  SHORT left = 0;
  SHORT right = 0;
  SHORT buffer_rows = 0;
};

void ConsoleScreen::FlushHeldTextWith(void (*flush_held_text)(void*),
                                      void* context) {
  flush_held_text_ = flush_held_text;
  held_text_ = context;
}

// Runs before the lock is taken: a callback that writes through this screen would otherwise wait
// for ever on the lock its own thread holds.
void ConsoleScreen::FlushHeldText() {
  if (flush_held_text_ != nullptr) flush_held_text_(held_text_);
}

void ConsoleScreen::Open(HANDLE handle) {
  Locked locked(lock_);
  // The first handle accepted stays; later calls change nothing.
  if (handle_ != INVALID_HANDLE_VALUE) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  // This fails for a file or a pipe. handle_ then stays invalid, and the calls that draw or move
  // the cursor do nothing.
  if (!GetConsoleScreenBufferInfo(handle, &info)) return;
  handle_ = handle;
  attributes_ = info.wAttributes;
  GetConsoleCursorInfo(handle, &start_cursor_);
}

ConsoleScreen::View ConsoleScreen::Look() {
  View view;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (handle_ == INVALID_HANDLE_VALUE ||
      !GetConsoleScreenBufferInfo(handle_, &info)) {
    return view;
  }
  view.valid = true;
  view.x = info.dwCursorPosition.X;
  view.y = info.dwCursorPosition.Y;
  view.left = info.srWindow.Left;
  view.right = info.srWindow.Right;
  view.top = info.srWindow.Top;
  view.bottom = info.srWindow.Bottom;
  // The narrower of buffer and window: a buffer of 120 columns behind a window on columns 0 to 79
  // gives 80, and text wraps there.
  view.width = std::min<SHORT>(info.dwSize.X,
                               static_cast<SHORT>(view.right - view.left + 1));
  view.buffer_rows = info.dwSize.Y;
  // The cursor moved by someone else since: it stands on a column.
  if (view.x != left_at_.X || view.y != left_at_.Y) past_end_ = false;
  return view;
}

// Puts the real cursor where the view has moved to and records the place, so that the next Look
// can tell whether past_end_ still holds. past_end_ itself is left to the caller.
void ConsoleScreen::Settle(const View& view) {
  COORD at{view.x, view.y};
  SetConsoleCursorPosition(handle_, at);
  left_at_ = at;
}

// One row down in the same column. At the bottom of the text window the
// window moves down over the screen buffer when the buffer has rows below
// it, so that what scrolls out stays in the buffer's history; at the
// buffer's end the rows above the window's last scroll up instead.
void ConsoleScreen::LineFeed(View& view) {
  // A window of a single row has no row to spare, so there the last row takes text even when it is
  // to be kept.
  bool keep_last = last_row_kept_ && view.bottom > view.top;
  SHORT last_text_row =
      keep_last ? static_cast<SHORT>(view.bottom - 1) : view.bottom;
  if (view.y < last_text_row) {
    ++view.y;
    return;
  }
  SHORT full_width = static_cast<SHORT>(view.right + 1);
  // With the window on rows 0 to 24 of a 300-row buffer, it moves to rows 1 to 25. The cursor goes
  // from 24 to 25, or from 23 to 24 when the last row is kept. The view is updated along with it,
  // since the caller goes on using it without another Look.
  if (view.bottom + 1 < view.buffer_rows) {
    SMALL_RECT moved{view.left, static_cast<SHORT>(view.top + 1), view.right,
                     static_cast<SHORT>(view.bottom + 1)};
    if (SetConsoleWindowInfo(handle_, TRUE, &moved)) {
      ++view.top;
      ++view.bottom;
      ++view.y;
      if (keep_last) {
        // The old last row is a row of text now; the key line moves down.
        FillRow(view.y, {});
        if (key_line_shown_) {
          key_line_row_ = view.bottom;
          FillRow(key_line_row_, key_line_text_);
        }
      }
      return;
    }
  }
  // Rows 1 to last_text_row of the buffer move up by one and row 0 is lost. The clip ends at
  // last_text_row, so a kept last row does not move. view.y stays: the text has moved up under the
  // cursor, which now stands on the blank row.
  SMALL_RECT rows{0, 1, static_cast<SHORT>(full_width - 1), last_text_row};
  SMALL_RECT clip{0, 0, static_cast<SHORT>(full_width - 1), last_text_row};
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = attributes_;
  ScrollConsoleScreenBuffer(handle_, &rows, &clip, COORD{0, 0}, &blank);
}

void ConsoleScreen::PutCell(View& view, wchar_t character, WORD attributes) {
  // The wrap waits for the next character. In 80 columns the 80th character leaves x at 79 and
  // sets past_end_; only the 81st goes to the next row. A line of exactly 80 characters followed
  // by a carriage return and line feed therefore takes one row, with no empty row after it.
  if (past_end_) {
    view.x = 0;
    LineFeed(view);
    past_end_ = false;
  }
  COORD at{view.x, view.y};
  DWORD done = 0;
  WriteConsoleOutputCharacterW(handle_, &character, 1, at, &done);
  // Writing the character alone would leave the cell's old colours. Neither call moves the
  // console's cursor, so the position is kept in the view until Settle.
  FillConsoleOutputAttribute(handle_, attributes, 1, at, &done);
  if (view.x + 1 >= view.width) {
    past_end_ = true;
  } else {
    ++view.x;
  }
}

// Rewrites a whole buffer row from column 0: the text, cut at 256 characters or the buffer's
// width, then blanks. An empty text clears the row. The cursor does not move.
void ConsoleScreen::FillRow(SHORT row, std::string_view text) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(handle_, &info)) return;
  DWORD width = static_cast<DWORD>(info.dwSize.X);
  wchar_t wide[256];
  DWORD length = static_cast<DWORD>(std::min<size_t>(text.size(), 256));
  length = std::min(length, width);
  for (DWORD i = 0; i < length; ++i) {
    // Through unsigned char, so that byte 0xE9 becomes U+00E9 and is not sign-extended to 0xFFE9.
    wide[i] = static_cast<unsigned char>(text[i]);
  }
  DWORD done = 0;
  COORD start{0, row};
  if (length > 0)
    WriteConsoleOutputCharacterW(handle_, wide, length, start, &done);
  FillConsoleOutputCharacterW(handle_, L' ', width - length,
                              COORD{static_cast<SHORT>(length), row}, &done);
  FillConsoleOutputAttribute(handle_, attributes_, width, start, &done);
}

// Looks once and settles once for the whole run; in between, the bytes move only the view. Held
// text is not flushed here, so a caller that needs it out first must do that itself, as NextRow
// does.
void ConsoleScreen::WriteText(std::string_view bytes) {
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  for (char byte : bytes) {
    switch (byte) {
      case '\r':
        view.x = 0;
        past_end_ = false;
        break;
      case '\n':
        LineFeed(view);
        past_end_ = false;
        break;
      case kBeep: {
        DWORD done = 0;
        // A bell takes no cell and moves no cursor, so the view stays right.
        WriteConsoleW(handle_, L"\a", 1, &done, nullptr);
        break;
      }
      default:
        PutCell(view, static_cast<unsigned char>(byte), attributes_);
        break;
    }
  }
  Settle(view);
}

void ConsoleScreen::PutGlyph(uint8_t c) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  // Control codes show as reversed letters: byte 3 gives 3 + 0x40 = 0x43, a reversed C. Bytes 0x7F
  // to 0x9F show as a reversed question mark.
  if (c >= 0x20 && c < 0x7F) {
    PutCell(view, c, attributes_);
  } else if (c < 0xA0) {
    wchar_t letter = c < 0x20 ? static_cast<wchar_t>(c + 0x40) : L'?';
    PutCell(view, letter, Reversed(attributes_));
  } else {
    PutCell(view, c, attributes_);  // Latin-1
  }
  Settle(view);
}

void ConsoleScreen::NextRow() {
  FlushHeldText();
  // WriteText takes the lock itself, so it must not be held here.
  WriteText("\r\n");
}

void ConsoleScreen::Down(int rows) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  bool past_end = past_end_;
  for (int row = 0; row < rows; ++row) LineFeed(view);
  past_end_ = past_end;  // the column stays
  Settle(view);
}

void ConsoleScreen::Up(int rows) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  // Stops at the window's top row and never scrolls. past_end_ is kept, so a wrap still waiting
  // stays so on the new row.
  view.y = static_cast<SHORT>(std::max<int>(view.top, view.y - rows));
  Settle(view);
}

void ConsoleScreen::ToColumn(int column) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  // Columns count from 1, and one beyond the width means the state after a full row. In 80
  // columns, 80 and 81 both give x = 79, but only 81 sets past_end_, so the next character wraps.
  past_end_ = column > view.width;
  view.x = static_cast<SHORT>(std::clamp(column, 1, int{view.width}) - 1);
  Settle(view);
}

bool ConsoleScreen::Size(int& rows, int& columns) {
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return false;
  // Counts the window's last row even while it is kept out of the text.
  rows = view.bottom - view.top + 1;
  columns = view.width;
  return true;
}

void ConsoleScreen::KeepLastRowOut(int) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  if (view.y == view.bottom && view.bottom > view.top) {
    // The cursor on the last row: everything moves up one row (as a line
    // end there would), and the cursor with it.
    last_row_kept_ = false;
    // With the flag off, LineFeed treats the last row as text and frees a row below it. On rows 0
    // to 24 with the cursor on 24, either the window moves to 1 to 25 and y goes to 25 and back to
    // 24, or the text scrolls up and y ends on 23. Both ways the cursor stays on its text, one row
    // above the last.
    LineFeed(view);
    --view.y;
  }
  last_row_kept_ = true;
  Settle(view);
}

void ConsoleScreen::ScrollWholeScreen() {
  Locked locked(lock_);
  last_row_kept_ = false;
}

void ConsoleScreen::ShowKeyLine(int row, std::string_view text) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  size_t length = std::min(text.size(), sizeof(key_line_));
  // Copied because LineFeed draws the key line again later, when the caller's text may be gone.
  // Text longer than the array is cut.
  std::memcpy(key_line_, text.data(), length);
  key_line_text_ = std::string_view(key_line_, length);
  // Rows count from 1 at the window's top: with the top at buffer row 100, row 25 is buffer row
  // 124.
  key_line_row_ = static_cast<SHORT>(view.top + row - 1);
  FillRow(key_line_row_, key_line_text_);
  key_line_shown_ = true;
}

void ConsoleScreen::ClearKeyLine(int row) {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  FillRow(static_cast<SHORT>(view.top + row - 1), {});
  key_line_shown_ = false;
}

void ConsoleScreen::ClearToScreenEnd() {
  FlushHeldText();
  Locked locked(lock_);
  View view = Look();
  if (!view.valid) return;
  DWORD done = 0;
  SHORT full_width = static_cast<SHORT>(view.right + 1);
  FillConsoleOutputCharacterW(handle_, L' ',
                              static_cast<DWORD>(full_width - view.x),
                              COORD{view.x, view.y}, &done);
  FillConsoleOutputAttribute(handle_, attributes_,
                             static_cast<DWORD>(full_width - view.x),
                             COORD{view.x, view.y}, &done);
  // The key line stays in its row of the buffer when the window grows
  // over rows below or above it.
  SHORT last = view.bottom;
  if (key_line_shown_ && key_line_row_ > last &&
      key_line_row_ < view.buffer_rows) {
    last = key_line_row_;
  }
  for (SHORT row = static_cast<SHORT>(view.y + 1); row <= last; ++row) {
    FillRow(row, {});
  }
}

void ConsoleScreen::SetCursorShape(CursorShape shape) {
  Locked locked(lock_);
  if (handle_ == INVALID_HANDLE_VALUE) return;
  // The default case puts this back only if the shape was changed, so a cursor never touched here
  // is left alone.
  CONSOLE_CURSOR_INFO info = start_cursor_;
  switch (shape) {
    case CursorShape::kTerminalDefault:  // the cursor's look at the start
      if (!cursor_changed_) return;
      cursor_changed_ = false;
      break;
    case CursorShape::kOverwrite:
      info = {kOverwriteCursorSize, TRUE};
      cursor_changed_ = true;
      break;
    case CursorShape::kInsert:
      info = {kInsertCursorSize, TRUE};
      cursor_changed_ = true;
      break;
  }
  SetConsoleCursorInfo(handle_, &info);
}

// Only notes the place, relative to the cursor: rows below it and a column counted from 1. The
// next MovePastText uses it up.
void ConsoleScreen::NoteTextEnd(int rows_down, int column) {
  Locked locked(lock_);
  text_end_noted_ = true;
  text_end_rows_down_ = rows_down;
  text_end_column_ = column;
}

void ConsoleScreen::ForgetTextEnd() {
  Locked locked(lock_);
  text_end_noted_ = false;
}

bool ConsoleScreen::MovePastText(bool line_end) {
  Locked locked(lock_);
  if (!text_end_noted_) return false;
  // Cleared before the console is looked at, so a note serves one call even if that call then
  // fails.
  text_end_noted_ = false;
  View view = Look();
  if (!view.valid) return false;
  // A negative count of rows is taken as 0, and the move stops at the window's last row without
  // scrolling.
  view.y = static_cast<SHORT>(
      std::min<int>(view.bottom, view.y + std::max(text_end_rows_down_, 0)));
  past_end_ = text_end_column_ > view.width;
  view.x =
      static_cast<SHORT>(std::clamp(text_end_column_, 1, int{view.width}) - 1);
  if (line_end) {
    view.x = 0;
    LineFeed(view);
    // The line feed has already left the full row; with past_end_ still set, the next character
    // would go down a second row.
    past_end_ = false;
  }
  Settle(view);
  return true;
}

// Clears the key line, gives the last row back to the text and puts back the first cursor shape.
// The handle stays, so text can still be written afterwards.
void ConsoleScreen::Restore() {
  Locked locked(lock_);
  if (handle_ == INVALID_HANDLE_VALUE) return;
  if (key_line_shown_) {
    FillRow(key_line_row_, {});
    key_line_shown_ = false;
  }
  last_row_kept_ = false;
  if (cursor_changed_) {
    SetConsoleCursorInfo(handle_, &start_cursor_);
    cursor_changed_ = false;
  }
}

ConsoleScreen& ProgramConsole() {
  // Built on the first call and shared by all callers; the language makes that construction safe
  // between threads, and the screen's own lock covers its use.
  static ConsoleScreen console;
  return console;
}

}  // namespace korvat
