// A screen drawn with carriage returns, backspaces and blanks alone: a dumb
// terminal's.
#ifndef KORVAT_CONSOLE_TERMINAL_DUMB_SCREEN_H_
#define KORVAT_CONSOLE_TERMINAL_DUMB_SCREEN_H_

#include <csignal>
#include <cstdint>
#include <string_view>

#include "console/terminal/out_channel.h"
#include "host/screen.h"

namespace korvat {

// The screen of a terminal that takes no escape sequence (TERM=dumb or no
// TERM: an editor's shell buffer, an IDE's console). The cursor moves left
// by backspaces and to column 1 by a carriage return, and right by writing
// again what stands there, which the screen keeps for the row of the echo;
// it never moves up. So a typed line stays on one row (MovesAcrossRows),
// and there is no text window, key line or cursor shape. A control code is
// shown as its letter, 127 to 159 as a question mark.
class DumbScreen final : public Screen {
 public:
  DumbScreen(ByteSink& sink, bool utf8) : sink_(sink), utf8_(utf8) {}

  bool MovesAcrossRows() const override { return false; }
  void EchoStartsAt(int column) override;
  void PutGlyph(uint8_t c) override;
  void NextRow() override;
  void Down(int rows) override;
  void Up(int) override {}
  void ToColumn(int column) override;
  void KeepLastRowOut(int) override {}
  void ScrollWholeScreen() override {}
  void ShowKeyLine(int, std::string_view) override {}
  void ClearKeyLine(int) override {}
  void ClearToScreenEnd() override;
  void SetCursorShape(CursorShape) override {}
  void NoteTextEnd(int rows_down, int column) override;
  void ForgetTextEnd() override { text_end_ = 0; }
  bool MovePastText(bool line_end) override;
  void Flush() override { sink_.Flush(); }
  void Restore() override {}

 private:
  // The bytes of the glyph of `c`, at most 2, into `bytes`; their number.
  size_t Glyph(uint8_t c, char* bytes) const;
  // Writes the kept cells from the cursor up to column `column`, which the
  // cursor reaches; blanks where nothing is kept. `now`: sent at once, from
  // a signal handler too.
  void RewriteTo(int column, bool now);

  ByteSink& sink_;
  const bool utf8_;
  // The cells of the echo's row as written, by column from 1; `cursor_`
  // is the cursor's column, `end_` the last column written. Read by
  // MovePastText, which may run in a signal handler.
  static constexpr int kColumns = kOneRowColumns;
  uint8_t cells_[kColumns + 1] = {};
  volatile sig_atomic_t cursor_ = 1;
  volatile sig_atomic_t end_ = 0;
  volatile sig_atomic_t text_end_ = 0;  // the column after the text; 0: none
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_DUMB_SCREEN_H_
