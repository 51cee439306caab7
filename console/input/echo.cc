// The echo of the edited line: its rows, the moves to them and the redraws.
#include "console/input/echo.h"

#include <algorithm>
#include <cstring>

namespace korvat {
namespace {

// The rows that a line of `cells` takes on a terminal `columns` wide.
int RowsOf(int cells, int columns) {
  return cells == 0 ? 1 : (cells + columns - 1) / columns;
}

}  // namespace

EchoRenderer::EchoRenderer(int start_offset, int row_width)
    : prompt_length_(start_offset),
      start_offset_(start_offset),
      row_width_(std::max(row_width, 1)),
      drawn_(start_offset),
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
  drawn_ = std::max(drawn_, at_.row * row_width_ + at_.column + 1);
  ++at_.column;
}

void EchoRenderer::Show(std::string_view line, size_t cursor,
                        const ScreenUpdate& update, Screen& screen) {
  length_ = std::min(line.size(), sizeof line_);
  std::memmove(line_, line.data(), length_);
  cursor_ = cursor;
  size_t end = std::max(line.size(), update.shown_length);
  if (update.changed_from != ScreenUpdate::kNothingChanged &&
      update.changed_from < end) {
    MoveTo(CellOf(update.changed_from), screen);
    for (size_t i = update.changed_from; i < end; ++i) {
      Put(i < line.size() ? static_cast<uint8_t>(line[i]) : ' ', screen);
    }
  }
  MoveTo(CursorOf(cursor, line.size()), screen);
  // A signal that ends or stops the run moves past the whole text first.
  Place text_end = CursorOf(line.size(), line.size());
  screen.NoteTextEnd(text_end.row - at_.row, text_end.column + 1);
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

// The terminal holds the output line as lines of its own: the first is
// the text before the echo and, unless the echo began on a row of its own,
// the echo's first row, all wrapped by the terminal; each further row of
// the echo is one more, since the echo breaks its rows with line ends.
EchoRenderer::Place EchoRenderer::Reflowed(Place place, int columns,
                                           bool cursor) const {
  int echo_row = start_offset_ / row_width_;
  bool own_row = start_offset_ > 0 && start_offset_ % row_width_ == 0;
  int first_last_row = own_row ? echo_row - 1 : echo_row;
  int first_length =
      own_row ? prompt_length_ : std::min(drawn_, (echo_row + 1) * row_width_);
  int rows_before = 0;
  int offset = 0;
  int length = first_length;
  if (place.row <= first_last_row) {
    // Before the echo's own row only the end of the text before it.
    offset = own_row ? prompt_length_ : place.row * row_width_ + place.column;
  } else {
    rows_before = RowsOf(first_length, columns);
    for (int row = first_last_row + 1; row < place.row; ++row) {
      rows_before +=
          RowsOf(std::clamp(drawn_ - row * row_width_, 0, row_width_), columns);
    }
    offset = place.column;
    length = std::clamp(drawn_ - place.row * row_width_, 0, row_width_);
  }
  if (cursor && offset > 0 && offset % columns == 0 && offset >= length) {
    return {rows_before + offset / columns - 1, columns};
  }
  return {rows_before + offset / columns, offset % columns};
}

bool EchoRenderer::FollowWidth(Screen& screen, int columns, int row_width,
                               const ResizedRows& rows) {
  columns = std::max(columns, 1);
  // Where the cursor stands in either kind of terminal: one that wraps its
  // lines again has moved it with its character; one that keeps its rows
  // has left it on its row, at the last column if the row is now shorter.
  Place reflowed_cursor = Reflowed(at_, columns, true);
  int reflowed_column = std::min(reflowed_cursor.column, columns - 1) + 1;
  int kept_column =
      std::min({at_.column, std::max(rows.old_columns, 1) - 1, columns - 1}) +
      1;
  bool kept = rows.kept;
  if (rows.cursor_column > 0 && kept_column != reflowed_column) {
    if (rows.cursor_column == kept_column) kept = true;
    if (rows.cursor_column == reflowed_column) kept = false;
  }
  // Kept rows cut off the start of an echo beyond the new width: there the
  // line is laid out as a reflowing terminal would.
  Place start = CellOf(0);
  const bool reflowed = !kept || start.column >= columns;
  int up = at_.row - start.row;
  if (reflowed) {
    start = Reflowed(CellOf(0), columns, false);
    up = reflowed_cursor.row - start.row;
  }
  if (rows.cursor_row > 0 && up > rows.cursor_row - 1) {
    // The line is taller than the screen: its start is above the top, in
    // the terminal's history. A terminal that wraps its lines again has
    // shown the line whole and will lay it out as before when the screen
    // is wide enough again: it is left as it stands, rather than drawn
    // once more with rows that would stay in the history. On a terminal
    // that keeps its rows it is shown again from the top row.
    if (reflowed) return kept;
    up = rows.cursor_row - 1;
    start.column = 0;
  }
  if (up > 0) screen.Up(up);
  if (up < 0) screen.Down(-up);
  screen.ToColumn(start.column + 1);
  screen.ClearToScreenEnd();
  // Rows are counted from the output line's first row still; the echo
  // starts where the terminal has put the end of the text before it.
  row_width_ = std::max(row_width, 1);
  start_offset_ = start.row * row_width_ + start.column;
  drawn_ = start_offset_;
  at_ = {start.row, start.column};
  ScreenUpdate all;
  all.changed_from = 0;
  all.shown_length = length_;
  Show(std::string_view(reinterpret_cast<const char*>(line_), length_), cursor_,
       all, screen);
  return kept;
}

void EchoRenderer::Redraw(std::string_view before, std::string_view line,
                          size_t cursor, int row_width, bool on_own_row,
                          Screen& screen) {
  // From the output line's first row, column 1, where the text before the
  // echo starts; whatever stands from there on is cleared. After a stop
  // that moved past the text the shell has written below it, and the
  // cursor stands on a row of its own.
  if (!on_own_row && at_.row > 0) screen.Up(at_.row);
  screen.ToColumn(1);
  screen.ClearToScreenEnd();
  row_width_ = std::max(row_width, 1);
  for (char c : before) screen.PutGlyph(static_cast<uint8_t>(c));
  int written = static_cast<int>(before.size());
  prompt_length_ = start_offset_ = drawn_ = written;
  at_ = written > 0 && written % row_width_ == 0
            ? Place{written / row_width_ - 1, row_width_}
            : Place{written / row_width_, written % row_width_};
  ScreenUpdate all;
  all.changed_from = 0;
  all.shown_length = line.size();
  Show(line, cursor, all, screen);
}

}  // namespace korvat
