// The echo of the edited line on the screen, in rows after the prompt.
#ifndef KORVAT_CONSOLE_INPUT_ECHO_H_
#define KORVAT_CONSOLE_INPUT_ECHO_H_

#include <cstdint>
#include <string_view>

#include "console/input/line_editor.h"
#include "console/terminal/terminal.h"
#include "host/screen.h"

namespace korvat {

// Shows the line being edited on a terminal screen. The text starts where
// the output left the cursor and continues on the next row when it passes
// the end of a row, as the console output does; every row is `row_width`
// columns (80, or less on a narrower screen). Rows are counted from the row
// where the output line starts and reached by relative moves only, so
// nothing needs to ask the terminal where its cursor is.
class EchoRenderer final : public EchoRows {
 public:
  // `start_offset` is the output column minus 1 where the echo begins
  // (0 to 80): the output line holds that many characters before it.
  EchoRenderer(int start_offset, int row_width);

  // Redisplays `line` on `screen` from the update's first changed position,
  // blanks what a shortened line no longer covers, and puts the cursor at
  // line position `cursor`.
  void Show(std::string_view line, size_t cursor, const ScreenUpdate& update,
            Screen& screen);

  // Leaves the screen's cursor just after the shown `line`, where text
  // written next continues it: the break message follows the whole typed
  // text.
  void StandAfterText(std::string_view line, Screen& screen);

  // After a change of the screen's width: finds the rows again as the
  // terminal has laid them out, clears from the start of the echo to the
  // end of the screen, and shows the line shown last in rows `row_width`
  // wide. A terminal that reflows its lines wraps each line that it
  // wrapped itself again at the new width, cuts a line broken by a line
  // end into pieces, and keeps the cursor on its character; one that keeps
  // its rows cuts them, and the cursor stays on its row. Which of the two
  // the terminal did shows in the cursor's column where it tells it
  // (`rows`); where both give the same column, or it does not tell,
  // `rows.kept` says. A line taller than the screen on a terminal that
  // reflows is not drawn at all, and its rows stay laid out for the old
  // width, as the terminal will show them again once it is wide enough.
  bool FollowWidth(Screen& screen, int columns, int row_width,
                   const ResizedRows& rows) override;

  // Draws the echo's first row again from its first column, where the
  // terminal's cursor is taken to stand on that row, or on the cursor's
  // row when `on_own_row`: `before`, the text left of the echo, then the
  // whole `line` in rows `row_width` wide, and the cursor at line position
  // `cursor`. After the program was stopped and continued, when the screen
  // may hold other text and have another size.
  void Redraw(std::string_view before, std::string_view line, size_t cursor,
              int row_width, bool on_own_row, Screen& screen);

 private:
  struct Place {
    int row;
    int column;  // 0-based; row_width_ means just after the last column
  };
  Place CellOf(size_t position) const;
  Place CursorOf(size_t position, size_t length) const;
  void MoveTo(Place place, Screen& screen);
  void Put(uint8_t c, Screen& screen);
  // The row, counted from the output line's first, and the column that
  // the cell at `place` has once a terminal `columns` wide has reflowed
  // the rows; `cursor` for the cursor, which a terminal keeps on the last
  // column when the place is just past a full row.
  Place Reflowed(Place place, int columns, bool cursor) const;

  int prompt_length_;  // the output line's characters before the echo
  int start_offset_;
  int row_width_;
  int drawn_;  // the cells of the output line written so far
  Place at_;   // where the terminal's cursor stands now
  // The line as shown last, for showing it again after a resize.
  uint8_t line_[kMaxLineLength];
  size_t length_ = 0;
  size_t cursor_ = 0;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_ECHO_H_
