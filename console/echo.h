#ifndef KORVAT_CONSOLE_ECHO_H_
#define KORVAT_CONSOLE_ECHO_H_

#include <string>
#include <string_view>

#include "console/line_editor.h"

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
  // (0 to 80); `utf8` tells whether the screen takes UTF-8 text.
  EchoRenderer(int start_offset, int row_width, bool utf8);

  // Appends to `out` the bytes that redisplay `line` from the update's
  // first changed position, blank what a shortened line no longer covers,
  // and put the cursor at line position `cursor`.
  void Show(std::string_view line, size_t cursor, const ScreenUpdate& update,
            std::string& out);

  // Appends to `out` the bytes that leave the terminal's cursor just after
  // the shown `line`, where text written next continues it: the break
  // message follows the whole typed text.
  void StandAfterText(std::string_view line, std::string& out);

 private:
  struct Place {
    int row;
    int column;  // 0-based; row_width_ means just after the last column
  };
  Place CellOf(size_t position) const;
  Place CursorOf(size_t position, size_t length) const;
  void MoveTo(Place place, std::string& out);
  void Put(uint8_t c, std::string& out);

  int start_offset_;
  int row_width_;
  bool utf8_;
  Place at_;  // where the terminal's cursor stands now
};

// The bytes that show character `c` in one screen column: printable ASCII
// as itself; control codes, 127 and 128 to 159 as a letter in reverse
// video; 160 to 255 as the Latin-1 character (in UTF-8 on a UTF-8 screen).
std::string EchoGlyph(uint8_t c, bool utf8);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_ECHO_H_
