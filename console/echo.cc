#include "console/echo.h"

#include <algorithm>

namespace korvat {
namespace {

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

}  // namespace

std::string EchoGlyph(uint8_t c, bool utf8) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  if (c < 0xA0) {
    // One column in reverse video: ^A shows as a reversed A, 127 and the
    // codes 128 to 159 as a reversed question mark.
    char letter = c < 0x20 ? static_cast<char>(c + 0x40) : '?';
    return std::string("\x1b[7m") + letter + "\x1b[27m";
  }
  if (!utf8) return std::string(1, static_cast<char>(c));
  // Latin-1 160 to 255 in UTF-8: two bytes, 110000xx 10xxxxxx.
  std::string glyph;
  glyph.push_back(static_cast<char>(0xC0 | (c >> 6)));
  glyph.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  return glyph;
}

EchoRenderer::EchoRenderer(int start_offset, int row_width, bool utf8)
    : start_offset_(start_offset),
      row_width_(std::max(row_width, 1)),
      utf8_(utf8),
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

// Down by IND (ESC D), which scrolls the text window at its bottom and
// keeps the column; up by CUU; the column by CHA. Rows below the cursor
// that belong to the line are on the screen already, so IND only scrolls
// when a new row is needed.
void EchoRenderer::MoveTo(Place place, std::string& out) {
  bool moved_row = place.row != at_.row;
  for (int row = at_.row; row < place.row; ++row)
    out +=
        "\x1b"
        "D";
  if (place.row < at_.row) {
    out += "\x1b[";
    AppendNumber(at_.row - place.row, out);
    out += 'A';
  }
  if (moved_row || place.column != at_.column) {
    out += "\x1b[";
    AppendNumber(place.column + 1, out);
    out += 'G';
  }
  at_ = place;
}

void EchoRenderer::Put(uint8_t c, std::string& out) {
  if (at_.column >= row_width_) {
    out += "\r\n";  // past the end of the row: the next row, as WriteChar
    at_ = {at_.row + 1, 0};
  }
  out += EchoGlyph(c, utf8_);
  ++at_.column;
}

void EchoRenderer::Show(std::string_view line, size_t cursor,
                        const ScreenUpdate& update, std::string& out) {
  size_t end = std::max(line.size(), update.shown_length);
  if (update.changed_from != ScreenUpdate::kNothingChanged &&
      update.changed_from < end) {
    MoveTo(CellOf(update.changed_from), out);
    for (size_t i = update.changed_from; i < end; ++i) {
      Put(i < line.size() ? static_cast<uint8_t>(line[i]) : ' ', out);
    }
  }
  MoveTo(CursorOf(cursor, line.size()), out);
}

void EchoRenderer::StandAfterText(std::string_view line, std::string& out) {
  Place end = CursorOf(line.size(), line.size());
  MoveTo(end, out);
  if (end.column < row_width_) return;
  // Just past a full row what follows starts the next row, as the output
  // breaks after column 80. The terminal's own wrap cannot be relied on: a
  // screen wider than 80 columns would go on in column 81, and one exactly
  // as wide leaves its cursor on the row's last character after a move.
  out += "\r\n";
  at_ = {at_.row + 1, 0};
}

}  // namespace korvat
