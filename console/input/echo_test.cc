// The echo's bytes to a terminal: redraws from the first change, rows, glyphs.
#include "console/input/echo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/terminal/vt_screen.h"

namespace korvat {
namespace {

// The bytes that an echo sends to a terminal taking escape sequences.
class VtBytes {
 public:
  Screen& screen() { return screen_; }
  std::string Take() { return sink_.Take(); }

 private:
  StringSink sink_;
  VtScreen screen_{sink_, VtDialect{}};
};

// Types `text` into `editor` and returns the bytes that show it.
std::string TypeAndShow(LineEditor& editor, EchoRenderer& echo,
                        const std::string& text) {
  for (char c : text)
    editor.Feed({EditAction::kCharacter, static_cast<uint8_t>(c)}, true);
  editor.Feed({EditAction::kIgnored}, false);
  VtBytes out;
  echo.Show(editor.line(), editor.cursor(), editor.TakeUpdate(), out.screen());
  return out.Take();
}

std::string Act(LineEditor& editor, EchoRenderer& echo, EditAction action) {
  editor.Feed({action}, false);
  VtBytes out;
  echo.Show(editor.line(), editor.cursor(), editor.TakeUpdate(), out.screen());
  return out.Take();
}

TEST(EchoRenderer, ShowsOnlyFromTheFirstChange) {
  LineEditor editor;
  EchoRenderer echo(10, 80);  // after a 10-character prompt
  EXPECT_EQ(TypeAndShow(editor, echo, "abcd"), "abcd");
  // Moving the cursor writes no text.
  EXPECT_EQ(Act(editor, echo, EditAction::kLeft), "\x1b[14G");
  EXPECT_EQ(Act(editor, echo, EditAction::kLeft), "\x1b[13G");
  // Deleting c: "d" and a blank where the line no longer reaches.
  EXPECT_EQ(Act(editor, echo, EditAction::kDelete), "d \x1b[13G");
  EXPECT_EQ(Act(editor, echo, EditAction::kEraseLine), "\x1b[11G   \x1b[11G");
}

TEST(EchoRenderer, TextContinuesOnTheNextRow) {
  LineEditor editor;
  EchoRenderer echo(78, 80);
  EXPECT_EQ(TypeAndShow(editor, echo, "ab"), "ab");  // fills the row
  // The next character starts the next row: IND scrolls when needed.
  EXPECT_EQ(TypeAndShow(editor, echo, "cd"),
            "\x1b"
            "D\x1b[1Gcd");
  EXPECT_EQ(Act(editor, echo, EditAction::kHome), "\x1b[1A\x1b[79G");
  // An insert at the start shifts the text over the row boundary.
  editor.Feed({EditAction::kInsertToggle}, false);
  EXPECT_EQ(TypeAndShow(editor, echo, "x"), "xa\r\nbcd\x1b[1A\x1b[80G");
  EXPECT_EQ(Act(editor, echo, EditAction::kEnd),
            "\x1b"
            "D\x1b[4G");
}

TEST(EchoRenderer, WiderRowsStillBreakAtColumn80) {
  // On a screen wider than 80 columns the break comes at 80 as well, and
  // the cursor after a full row rests just past column 80.
  LineEditor editor;
  EchoRenderer echo(0, 80);
  std::string row(80, 'r');
  EXPECT_EQ(TypeAndShow(editor, echo, row + "s"), row + "\r\ns");
  EXPECT_EQ(Act(editor, echo, EditAction::kDeleteLeft),
            "\x1b[1G \x1b[1A\x1b[81G");
}

TEST(EchoRenderer, StandsAfterTheText) {
  // A line that ends in column 80, left by Home and Ctrl-C: CHA cannot pass
  // column 80 of an 80-column screen, and a wider screen would take the
  // break message in column 81, so it is put at the start of the next row
  // instead of overwriting the last character.
  LineEditor editor;
  EchoRenderer echo(7, 80);  // after "x(1) = "
  std::string text(72, 'a');
  EXPECT_EQ(TypeAndShow(editor, echo, text + "z"), text + "z");
  EXPECT_EQ(Act(editor, echo, EditAction::kHome), "\x1b[8G");
  EXPECT_EQ(Act(editor, echo, EditAction::kBreak), "\x1b[81G");
  VtBytes out;
  echo.StandAfterText(editor.line(), out.screen());
  EXPECT_EQ(out.Take(), "\r\n");
  // Ctrl-C right after the character in column 80: the same line end.
  LineEditor typed;
  EchoRenderer typed_echo(7, 80);
  TypeAndShow(typed, typed_echo, text + "z");
  typed_echo.StandAfterText(typed.line(), out.screen());
  EXPECT_EQ(out.Take(), "\r\n");
  // Short of the end of the row the cursor is there already.
  LineEditor short_line;
  EchoRenderer short_echo(7, 80);
  TypeAndShow(short_line, short_echo, "abc");
  short_echo.StandAfterText(short_line.line(), out.screen());
  EXPECT_EQ(out.Take(), "");
}

TEST(EchoRenderer, StartsAfterAFullRow) {
  // The output stood at column 81: the first character goes to the next row.
  LineEditor editor;
  EchoRenderer echo(80, 80);
  EXPECT_EQ(TypeAndShow(editor, echo, "a"),
            "\x1b"
            "D\x1b[1Ga");
}

TEST(EchoRenderer, NarrowScreen) {
  LineEditor editor;
  EchoRenderer echo(0, 40);
  EXPECT_EQ(TypeAndShow(editor, echo, std::string(41, 'n')),
            std::string(40, 'n') + "\r\nn");
}

// A terminal's screen as a reflowing terminal keeps it: rows of cells, each
// marked when the terminal wrapped it itself, a cursor that rests on the
// last column after a character written there (the wrap comes with the
// next character), and a change of width that wraps each line again,
// keeping the cursor on its character. Rows are added below as needed.
class ReflowingScreen final : public Screen {
 public:
  explicit ReflowingScreen(int columns) : columns_(columns) {}

  bool MovesAcrossRows() const override { return true; }
  void EchoStartsAt(int) override {}
  void PutGlyph(uint8_t c) override {
    if (wrap_pending_) {
      RowAt(row_).wrapped = true;
      ++row_;
      column_ = 0;
    }
    RowAt(row_).cells[static_cast<size_t>(column_)] = static_cast<char>(c);
    wrap_pending_ = column_ == columns_ - 1;
    if (!wrap_pending_) ++column_;
  }
  void NextRow() override {
    ++row_;
    column_ = 0;
    wrap_pending_ = false;
  }
  void Down(int rows) override {
    row_ += rows;
    wrap_pending_ = false;
  }
  void Up(int rows) override {
    if (rows > row_) ADD_FAILURE() << "moved above the first row";
    row_ = std::max(row_ - rows, 0);
    wrap_pending_ = false;
  }
  void ToColumn(int column) override {
    column_ = std::min(column, columns_) - 1;
    wrap_pending_ = false;
  }
  void KeepLastRowOut(int) override {}
  void ScrollWholeScreen() override {}
  void ShowKeyLine(int, std::string_view) override {}
  void ClearKeyLine(int) override {}
  void ClearToScreenEnd() override {
    Row& row = RowAt(row_);
    std::fill(row.cells.begin() + column_, row.cells.end(), ' ');
    row.wrapped = false;
    rows_.resize(static_cast<size_t>(row_ + 1));
  }
  void SetCursorShape(CursorShape) override {}
  void NoteTextEnd(int, int) override {}
  void ForgetTextEnd() override {}
  bool MovePastText(bool) override { return false; }
  void Flush() override {}
  void Restore() override {}

  // The screen is `columns` wide from now on: each line that the terminal
  // wrapped is wrapped again, and the cursor stays on its character.
  void Reflow(int columns) {
    RowAt(row_);
    std::vector<std::string> lines;
    int cursor_line = 0;
    int cursor_offset = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
      bool continues = i > 0 && rows_[i - 1].wrapped;
      if (!continues) lines.emplace_back();
      if (static_cast<int>(i) == row_) {
        cursor_line = static_cast<int>(lines.size()) - 1;
        cursor_offset = static_cast<int>(lines.back().size()) + column_;
      }
      lines.back() += rows_[i].cells;
    }
    columns_ = columns;
    rows_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      line.erase(line.find_last_not_of(' ') + 1);
      int first = static_cast<int>(rows_.size());
      const size_t width = static_cast<size_t>(columns_);
      for (size_t at = 0; at == 0 || at < line.size(); at += width) {
        if (at > 0) rows_.back().wrapped = true;
        RowAt(static_cast<int>(rows_.size()))
            .cells.replace(0, std::min(line.size() - at, width),
                           line.substr(at, width));
      }
      if (static_cast<int>(i) == cursor_line) {
        // Just past the end of a line that fills its last row the cursor
        // stays on that row, as after the line's last character.
        bool past_full_row = cursor_offset > 0 &&
                             cursor_offset >= static_cast<int>(line.size()) &&
                             cursor_offset % columns_ == 0;
        row_ = first + cursor_offset / columns_ - (past_full_row ? 1 : 0);
        column_ = past_full_row ? columns_ - 1 : cursor_offset % columns_;
        wrap_pending_ = past_full_row;
      }
    }
  }

  // The rows without their trailing blanks, down to the last one written.
  std::vector<std::string> Rows() const {
    std::vector<std::string> shown;
    for (const Row& row : rows_) {
      shown.push_back(row.cells.substr(0, row.cells.find_last_not_of(' ') + 1));
    }
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
  }
  // The cursor's row and column, from 0.
  std::pair<int, int> Cursor() const { return {row_, column_}; }

 private:
  struct Row {
    std::string cells;
    bool wrapped = false;
  };
  Row& RowAt(int row) {
    while (static_cast<int>(rows_.size()) <= row) {
      rows_.push_back({std::string(static_cast<size_t>(columns_), ' ')});
    }
    return rows_[static_cast<size_t>(row)];
  }

  int columns_;
  std::vector<Row> rows_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
};

// A line laid out again for a narrower screen, with the cursor inside it
// or at its end where the new width divides the cursor's place: the
// cursor, found where the terminal has moved it, is taken up to the start
// of the echo, and the line stands again after the prompt, in rows of the
// new width, with nothing left of the old rows, the cursor on its
// character.
TEST(EchoRenderer, LaidOutAgainWithTheCursorWhereTheWidthDividesItsPlace) {
  const std::string prompt = "x(1) = ";
  const struct {
    size_t length;  // of the typed line
    size_t cursor;  // its line position
    int columns;    // the new width
  } cases[] = {
      // After the prompt's 7 characters position 33 is offset 40.
      {34, 33, 40},   {35, 33, 40},   {60, 33, 40},   {73, 33, 40},
      {34, 33, 20},   {41, 33, 20},   {54, 53, 20},   {33, 33, 40},
      {33, 33, 20},   {73, 73, 40},   {73, 72, 40},   {74, 73, 40},
      {34, 13, 20},   {14, 13, 20},   {200, 33, 40},  {200, 153, 40},
      {94, 93, 20},   {95, 93, 20},   {114, 113, 20}, {114, 113, 40},
      {154, 113, 40}, {200, 160, 79}, {240, 233, 79},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + ", cursor " +
                 std::to_string(c.cursor) + ", " + std::to_string(c.columns) +
                 " columns");
    std::string line;
    for (size_t i = 0; i < c.length; ++i) {
      line += static_cast<char>('a' + i % 26);
    }
    ReflowingScreen screen(80);
    for (char ch : prompt) screen.PutGlyph(static_cast<uint8_t>(ch));
    EchoRenderer echo(static_cast<int>(prompt.size()), 80);
    ScreenUpdate all;
    all.changed_from = 0;
    all.shown_length = 0;
    echo.Show(line, line.size(), all, screen);
    echo.Show(line, c.cursor, ScreenUpdate{}, screen);
    // The rows of 80 that the echo drew, before the resize.
    std::vector<std::string> wide;
    std::string text = prompt + line;
    for (size_t at = 0; at < text.size(); at += 80) {
      wide.push_back(text.substr(at, 80));
    }
    ASSERT_EQ(screen.Rows(), wide);

    screen.Reflow(c.columns);
    // The terminal tells where its cursor now is.
    ResizedRows resized;
    resized.old_columns = 80;
    resized.cursor_row = screen.Cursor().first + 1;
    resized.cursor_column = screen.Cursor().second + 1;
    EXPECT_FALSE(echo.FollowWidth(screen, c.columns, c.columns, resized));
    std::vector<std::string> narrow;
    size_t width = static_cast<size_t>(c.columns);
    for (size_t at = 0; at < text.size(); at += width) {
      narrow.push_back(text.substr(at, width));
    }
    EXPECT_EQ(screen.Rows(), narrow);
    int offset = static_cast<int>(prompt.size() + c.cursor);
    std::pair<int, int> cursor{offset / c.columns, offset % c.columns};
    if (c.cursor == c.length && offset % c.columns == 0) {
      // Just past a full row the cursor rests on its last character.
      cursor = {offset / c.columns - 1, c.columns - 1};
    }
    EXPECT_EQ(screen.Cursor(), cursor);
  }
}

TEST(EchoRenderer, Glyphs) {
  EXPECT_EQ(EchoGlyph('a', false), "a");
  EXPECT_EQ(EchoGlyph(1, false), "\x1b[7mA\x1b[27m");
  EXPECT_EQ(EchoGlyph(26, true), "\x1b[7mZ\x1b[27m");
  EXPECT_EQ(EchoGlyph(127, true), "\x1b[7m?\x1b[27m");
  EXPECT_EQ(EchoGlyph(0x85, false), "\x1b[7m?\x1b[27m");
  EXPECT_EQ(EchoGlyph(0xE9, false), "\xe9");
  EXPECT_EQ(EchoGlyph(0xE9, true), "\xc3\xa9");
  EXPECT_EQ(EchoGlyph(0xFF, true), "\xc3\xbf");
}

TEST(EchoRenderer, AResizeFindsTheLineAsTheTerminalLaidItOut) {
  // After "x(1) = " (7 columns) at 80 columns. The cursor's column that
  // the terminal reports tells a terminal that wrapped its lines again
  // from one that kept its rows; where both would put it in the same
  // column, what is known of the terminal decides.
  struct Case {
    int typed;
    int columns;
    int reported_column;  // 0: the terminal did not say
    bool known_to_keep;
    bool kept;
    const char* moves;  // up to the echo's start, then clear below
  } cases[] = {
      // 60 typed, on one row: the cursor at column 68 of 80.
      {60, 40, 40, false, true, "\x1b[8G\x1b[J"},  // cut: stays on its row
      {60, 40, 28, true, false, "\x1b[1A\x1b[8G\x1b[J"},  // wrapped again
      {60, 40, 0, false, false, "\x1b[1A\x1b[8G\x1b[J"},
      {60, 40, 0, true, true, "\x1b[8G\x1b[J"},
      // 100 typed: the cursor at column 28 of the second row, where both
      // kinds leave it at 60 columns.
      {100, 60, 28, false, false, "\x1b[2A\x1b[8G\x1b[J"},
      {100, 60, 28, true, true, "\x1b[1A\x1b[8G\x1b[J"},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    EchoRenderer echo(7, 80);
    TypeAndShow(editor, echo, std::string(static_cast<size_t>(c.typed), 'a'));
    ResizedRows rows;
    rows.old_columns = 80;
    rows.cursor_row = c.reported_column > 0 ? 20 : 0;
    rows.cursor_column = c.reported_column;
    rows.kept = c.known_to_keep;
    VtBytes out;
    EXPECT_EQ(echo.FollowWidth(out.screen(), c.columns, std::min(c.columns, 80),
                               rows),
              c.kept)
        << c.typed << " " << c.reported_column;
    std::string bytes = out.Take();
    EXPECT_EQ(bytes.substr(0, bytes.find('a')), c.moves)
        << c.typed << " " << c.reported_column;
  }
}

TEST(EchoRenderer, ALineTallerThanTheScreenIsLeftToATerminalThatWrapsIt) {
  // 230 typed, then 20 columns with the cursor on row 3. In a terminal
  // that wraps its lines again the line's start is above the top, and it
  // has shown the line whole: nothing is drawn. One that keeps its rows
  // gets it again from its start, or from the top row when the start has
  // gone above it.
  LineEditor editor;
  EchoRenderer echo(7, 80);
  TypeAndShow(editor, echo, std::string(230, 'a'));
  ResizedRows rows;
  rows.cursor_row = 3;
  rows.cursor_column = 18;  // 237 - 220 + 1: wrapped again
  VtBytes out;
  EXPECT_FALSE(echo.FollowWidth(out.screen(), 20, 20, rows));
  EXPECT_EQ(out.Take(), "");
  // Kept: the cursor in the last column. The line is still on the screen
  // on row 3; with a lower screen the terminal pushed a row of it into its
  // history.
  rows.cursor_column = 20;
  EXPECT_TRUE(echo.FollowWidth(out.screen(), 20, 20, rows));
  std::string bytes = out.Take();
  EXPECT_EQ(bytes.substr(0, bytes.find('a')), "\x1b[2A\x1b[8G\x1b[J");
  LineEditor lower_editor;
  EchoRenderer lower(7, 80);
  TypeAndShow(lower_editor, lower, std::string(230, 'a'));
  rows.cursor_row = 2;
  EXPECT_TRUE(lower.FollowWidth(out.screen(), 20, 20, rows));
  bytes = out.Take();
  EXPECT_EQ(bytes.substr(0, bytes.find('a')), "\x1b[1A\x1b[1G\x1b[J");
}

}  // namespace
}  // namespace korvat
