// Windows only: the console screen, drawn with the console's own calls and
// not with escape sequences, so that it works on every Windows console.
// Both the program's text (standard output on the console, WriteAll) and
// the echo of typed lines (the Screen) go through it, so they share one
// cursor. Screen rows count from 1 at the top of the console window; the
// last row of the window can be kept out of the scrolling for the
// function-key line.
#ifndef KORVAT_HOST_CONSOLE_SCREEN_WINDOWS_H_
#define KORVAT_HOST_CONSOLE_SCREEN_WINDOWS_H_

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "host/screen.h"

namespace korvat {

class ConsoleScreen final : public Screen {
 public:
  // Takes the console screen of `handle`, keeping its cursor's look for
  // Restore; nothing once it has one.
  void Open(HANDLE handle);
  bool open() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  // The text that the program holds for standard output goes out through
  // `flush_held_text(context)` before each drawing of the echo below, so
  // that the program's text and the echo keep their order on the one
  // cursor.
  void FlushHeldTextWith(void (*flush_held_text)(void*), void* context);

  // Bytes as a terminal shows them: CR to column 1, LF one row down
  // (scrolling the text window at its bottom), 7 a beep, every other byte
  // the Latin-1 character of its code. A character written in the last
  // column leaves the cursor just past it: the next character starts the
  // next row.
  void WriteText(std::string_view bytes);

  // The size of the console window; false when the console cannot tell.
  bool Size(int& rows, int& columns);

  // A change of the window's size, as the keyboard reads it among the
  // console's input events; TakeSizeChange tells whether one came since it
  // was last asked.
  void NoteSizeChange() { size_changed_ = true; }
  bool TakeSizeChange() { return size_changed_.exchange(false); }

  // The Screen on the console window. Its rows: the last row of the window
  // is the one KeepLastRowOut keeps, whatever `rows` says; ClearToScreenEnd
  // also clears the key line's row wherever a change of the window's size
  // has left it.
  bool MovesAcrossRows() const override { return true; }
  void EchoStartsAt(int) override {}
  void PutGlyph(uint8_t c) override;
  void NextRow() override;
  void Down(int rows) override;
  void Up(int rows) override;
  void ToColumn(int column) override;
  void KeepLastRowOut(int rows) override;
  void ScrollWholeScreen() override;
  void ShowKeyLine(int row, std::string_view text) override;
  void ClearKeyLine(int row) override;
  void ClearToScreenEnd() override;
  void SetCursorShape(CursorShape shape) override;
  void NoteTextEnd(int rows_down, int column) override;
  void ForgetTextEnd() override;
  // Also from the console's control handler, on its own thread.
  bool MovePastText(bool line_end) override;
  // Nothing is held: every call draws at once.
  void Flush() override {}
  // Also from the console's control handler, on its own thread.
  void Restore() override;

 private:
  struct View;
  void FlushHeldText();
  View Look();
  void Settle(const View& view);
  void LineFeed(View& view);
  void PutCell(View& view, wchar_t character, WORD attributes);
  void FillRow(SHORT row, std::string_view text);

  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::atomic<bool> size_changed_{false};
  SRWLOCK lock_ = SRWLOCK_INIT;
  void (*flush_held_text_)(void*) = nullptr;
  void* held_text_ = nullptr;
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
  // The end of the typed text, from the cursor (NoteTextEnd).
  bool text_end_noted_ = false;
  int text_end_rows_down_ = 0;
  int text_end_column_ = 1;
};

// The console screen of the program: the one of standard output when that
// is the console, else the console's own screen while the keyboard is the
// console. One for the whole run.
ConsoleScreen& ProgramConsole();

}  // namespace korvat

#endif  // KORVAT_HOST_CONSOLE_SCREEN_WINDOWS_H_
