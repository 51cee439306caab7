#ifndef KORVAT_CONSOLE_INPUT_ECHO_H_
#define KORVAT_CONSOLE_INPUT_ECHO_H_

#include <string_view>

#include "console/input/line_editor.h"
#include "console/terminal/screen.h"

namespace korvat {

// Shows the line being edited on a terminal screen. The text starts where
// the output left the cursor and continues on the next row when it passes
// the end of a row, as the console output does; every row is `row_width`
// columns (80, or less on a narrower screen). Rows are counted from the row
// where the echo starts and reached by relative moves only, so nothing
// needs to ask the terminal where its cursor is.
class EchoRenderer {
 public:
  // `start_offset` is the output column minus 1 where the echo begins
  // (0 to 80).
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

 private:
  struct Place {
    int row;
    int column;  // 0-based; row_width_ means just after the last column
  };
  Place CellOf(size_t position) const;
  Place CursorOf(size_t position, size_t length) const;
  void MoveTo(Place place, Screen& screen);
  void Put(uint8_t c, Screen& screen);

  int start_offset_;
  int row_width_;
  Place at_;  // where the terminal's cursor stands now
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_ECHO_H_
