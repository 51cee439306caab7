#ifndef KORVAT_HOST_CONSOLE_WINDOW_WINDOWS_H_
#define KORVAT_HOST_CONSOLE_WINDOW_WINDOWS_H_

// Windows only: the console screen, drawn with the console's own calls and
// not with escape sequences, so that it works on every Windows console.
// Both the program's text (standard output on the console) and the echo of
// typed lines go through it, so they share one cursor. Screen rows count
// from 1 at the top of the console window; the last row of the window can
// be kept out of the scrolling for the function-key line.

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace korvat {

enum class ConsoleCursor : uint8_t { kStart, kOverwrite, kInsert };

class ConsoleWindow {
 public:
  // Takes the console screen of `handle`, keeping its cursor's look for
  // Restore; nothing once it has one.
  void Open(HANDLE handle);
  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  // Bytes as a terminal shows them: CR to column 1, LF one row down
  // (scrolling the text window at its bottom), 7 a beep, every other byte
  // the Latin-1 character of its code. A character written in the last
  // column leaves the cursor just past it: the next character starts the
  // next row.
  void WriteText(std::string_view bytes);

  // One column of the echo: printable characters as themselves, control
  // codes as their letter and 127 to 159 as a question mark, both in
  // reverse video, 160 to 255 as Latin-1.
  void PutGlyph(uint8_t c);
  void NextRow();
  void Down(int rows);
  void Up(int rows);
  // Column `column` from 1; one past the last column stands just past it.
  void ToColumn(int column);

  // The size of the console window; false when the console cannot tell.
  bool Size(int& rows, int& columns);

  // The last row stays out of the scrolling; a cursor on it is first
  // brought up into the text window.
  void KeepLastRowOut();
  void ScrollWholeWindow();
  // Row `row` holds `text` and blanks after it; the cursor stays.
  void ShowKeyLine(int row, std::string_view text);
  void ClearKeyLine(int row);
  // From the cursor to the end of the window, and the key line's row
  // wherever a change of the window's size has left it; the cursor stays.
  void ClearToWindowEnd();

  void SetCursor(ConsoleCursor cursor);

  // Gives the console back what the above changed: the key line cleared,
  // the cursor's look from the start. Also from the console's control
  // handler, on its own thread.
  void Restore();

 private:
  struct View;
  View Look();
  void Settle(const View& view);
  void LineFeed(View& view);
  void PutCell(View& view, wchar_t character, WORD attributes);
  void FillRow(SHORT row, std::string_view text);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  SRWLOCK lock_ = SRWLOCK_INIT;
  WORD attributes_ = 0;  // of the text, as at the start
  CONSOLE_CURSOR_INFO start_cursor_{};
  bool cursor_changed_ = false;
  bool last_row_kept_ = false;
  bool key_line_shown_ = false;
  SHORT key_line_row_ = 0;  // in the screen buffer
  std::string_view key_line_text_;
  char key_line_[256] = {};
  // Just past the last column: the cursor stands on it, and the next
  // character first goes to the next row. Valid while the cursor is where
  // this object left it.
  bool past_end_ = false;
  COORD left_at_{-1, -1};
};

// The console screen of the program: the one of standard output when that
// is the console, else the console's own screen while the keyboard is the
// console. One for the whole run.
ConsoleWindow& ProgramConsole();

}  // namespace korvat

#endif  // KORVAT_HOST_CONSOLE_WINDOW_WINDOWS_H_
