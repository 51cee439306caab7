// The terminal screen as the console uses it, drawn each host's own way.
#ifndef KORVAT_HOST_SCREEN_H_
#define KORVAT_HOST_SCREEN_H_

#include <cstdint>
#include <string_view>

namespace korvat {

// The cursor's shape while a line is edited; kTerminalDefault is the
// terminal's own.
enum class CursorShape : uint8_t { kTerminalDefault, kOverwrite, kInsert };

// What a terminal can be asked, each answered in the keyboard's bytes; a
// bit each, so that a set of questions is a mask.
enum class TerminalQuestion : uint8_t {
  kCursorPosition = 1,
  kCursorShape = 2,
  kTerminalName = 4,
  // Answered by every terminal that takes escape sequences, after the
  // questions asked before it: a terminal that did not answer those by
  // then does not know them.
  kDeviceAttributes = 8,
};

// The bit of `question` in a mask of questions.
constexpr uint8_t QuestionBit(TerminalQuestion question) {
  return static_cast<uint8_t>(question);
}

// A terminal screen as the console uses it, in the console's own terms.
// Rows and columns count from 1. Each host draws it its own way: with
// escape sequences (VtScreen, console/terminal/vt_screen.h), with carriage
// returns, backspaces and blanks alone (DumbScreen), or with the calls of
// the Windows console (ConsoleScreen, console_screen_windows.h),
// which the host's writes to the console share. What is drawn may be held
// until Flush.
class Screen {
 public:
  // Whether the cursor can be moved across rows. A screen that cannot (a
  // dumb terminal, DumbScreen) shows a typed line on one row, which the
  // terminal wraps as it wraps all text, and has no text window, key line
  // or cursor shape.
  virtual bool MovesAcrossRows() const = 0;
  // The columns of that one row: wider than any output line with an
  // answer after it (80 and 255).
  static constexpr int kOneRowColumns = 1024;

  // --- The echo of a typed line, at the cursor and by relative moves.

  // The echo of a line starts in column `column` of the cursor's row.
  virtual void EchoStartsAt(int column) = 0;

  // Character `c` in one column at the cursor, which moves right: printable
  // ASCII as itself; control codes, 127 and 128 to 159 as a letter, in
  // reverse video where the screen has it (^A as a reversed A, the others
  // as a reversed question mark); 160 to 255 as the Latin-1 character.
  virtual void PutGlyph(uint8_t c) = 0;
  // Column 1 of the next row; at the bottom of the text window its rows
  // scroll up.
  virtual void NextRow() = 0;
  // `rows` rows down (scrolling at the bottom of the text window) or up,
  // keeping the column.
  virtual void Down(int rows) = 0;
  virtual void Up(int rows) = 0;
  // Column `column` of the cursor's row; 81 on an 80-column screen stands
  // just past its last column.
  virtual void ToColumn(int column) = 0;

  // --- The rows around the echo.

  // The text window: rows 1 to `rows` - 1 scroll, the last row of a screen
  // `rows` high stays. A cursor on the last row is first brought into the
  // window, keeping its column.
  virtual void KeepLastRowOut(int rows) = 0;
  // The whole screen scrolls again; nothing when no row was kept out.
  virtual void ScrollWholeScreen() = 0;
  // The function-key line: `text` on row `row` (the last), the rest of the
  // row cleared; the cursor stays. ClearKeyLine clears row `row` (the last)
  // whole, and the key line is gone.
  virtual void ShowKeyLine(int row, std::string_view text) = 0;
  virtual void ClearKeyLine(int row) = 0;
  // Clears from the cursor to the end of its row and every row below it,
  // the last one included; the cursor stays.
  virtual void ClearToScreenEnd() = 0;

  virtual void SetCursorShape(CursorShape shape) = 0;

  // --- Questions to the terminal, for a screen that is the keyboard's
  // terminal too: the answers come among the keys (KeySource::AwaitReply).

  // The questions this screen's terminal can be asked: a mask of
  // TerminalQuestion; 0 for none.
  virtual uint8_t Askable() const { return 0; }
  // Sends the questions of `questions` (from Askable) at once.
  virtual void Ask(uint8_t /*questions*/) {}
  // The cursor shape that the terminal had, as its DECSCUSR number: given
  // back instead of the terminal's default wherever the run gives the
  // shape back.
  virtual void KeepOwnCursorShape(int /*shape*/) {}
  // Has the terminal send Alt with a key as ESC and the key, as most
  // terminals do anyway, rather than as an 8-bit character, while the run
  // has it; Restore gives the terminal's own setting back.
  virtual void SendAltAsEscape() {}

  // Whether the terminal is known to keep its rows as they are when its
  // width changes, cut at a narrower width, rather than wrap its lines
  // again.
  virtual bool KeepsRows() const { return false; }

  // --- The end of the line being typed, for a signal that ends or stops
  // the run while the cursor may stand inside it.

  // The typed text ends `rows_down` rows below the cursor, before column
  // `column` (81 on an 80-column row: just past its last column).
  // ForgetTextEnd: no line is typed any more.
  virtual void NoteTextEnd(int rows_down, int column) = 0;
  virtual void ForgetTextEnd() = 0;
  // Moves the cursor to the noted end of the typed text, and with
  // `line_end` to the start of the next row, so that what is written next
  // follows the whole text; false, and nothing moved, when no end is noted.
  // Async-signal-safe, and on Windows also from the console's control
  // handler.
  virtual bool MovePastText(bool line_end) = 0;

  // Sends what is held.
  virtual void Flush() = 0;

  // Gives the screen back as it was before any of the above: the key line
  // cleared, the whole screen scrolling, the terminal's own cursor shape.
  // Async-signal-safe: it sends at once and allocates nothing.
  virtual void Restore() = 0;

 protected:
  ~Screen() = default;
};

}  // namespace korvat

#endif  // KORVAT_HOST_SCREEN_H_
