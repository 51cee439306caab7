#include "console/input/echo.h"

#include <algorithm>

namespace korvat {

EchoRenderer::EchoRenderer(int start_offset, int row_width)
    : start_offset_(start_offset),
      row_width_(std::max(row_width, 1)),
      at_(CursorOf(0, 0)) {}

// The cell where line position `position` is written.
EchoRenderer::Place EchoRenderer::CellOf(size_t position) const {
  int offset = start_offset_ + static_cast<int>(position);
  return {offset / row_width_, offset % row_width_};
}

// Where the cursor stands for line position `position`. Just after a text
// that fills its row to the end it stays on that row, past its last column,
// as the output's column 81 does; the next character starts the next row.
EchoRenderer::Place EchoRenderer::CursorOf(size_t position,
                                           size_t length) const {
  int offset = start_offset_ + static_cast<int>(position);
  if (position == length && offset > 0 && offset % row_width_ == 0) {
    return {offset / row_width_ - 1, row_width_};
  }
  return CellOf(position);
}

// Down, which scrolls the text window at its bottom and keeps the column,
// then the column. Rows below the cursor that belong to the line are on
// the screen already, so going down only scrolls when a new row is needed.
void EchoRenderer::MoveTo(Place place, Screen& screen) {
  bool moved_row = place.row != at_.row;
  if (place.row > at_.row) screen.Down(place.row - at_.row);
  if (place.row < at_.row) screen.Up(at_.row - place.row);
  if (moved_row || place.column != at_.column) {
    screen.ToColumn(place.column + 1);
  }
  at_ = place;
}

void EchoRenderer::Put(uint8_t c, Screen& screen) {
  if (at_.column >= row_width_) {
    screen.NextRow();  // past the end of the row: the next row, as WriteText
    at_ = {at_.row + 1, 0};
  }
  screen.PutGlyph(c);
  ++at_.column;
}

void EchoRenderer::Show(std::string_view line, size_t cursor,
                        const ScreenUpdate& update, Screen& screen) {
  size_t end = std::max(line.size(), update.shown_length);
  if (update.changed_from != ScreenUpdate::kNothingChanged &&
      update.changed_from < end) {
    MoveTo(CellOf(update.changed_from), screen);
    for (size_t i = update.changed_from; i < end; ++i) {
      Put(i < line.size() ? static_cast<uint8_t>(line[i]) : ' ', screen);
    }
  }
  MoveTo(CursorOf(cursor, line.size()), screen);
}

void EchoRenderer::StandAfterText(std::string_view line, Screen& screen) {
  Place end = CursorOf(line.size(), line.size());
  MoveTo(end, screen);
  if (end.column < row_width_) return;
  // Just past a full row what follows starts the next row, as the output
  // breaks after column 80. The terminal's own wrap cannot be relied on: a
  // screen wider than 80 columns would go on in column 81, and one exactly
  // as wide leaves its cursor on the row's last character after a move.
  screen.NextRow();
  at_ = {at_.row + 1, 0};
}

}  // namespace korvat
