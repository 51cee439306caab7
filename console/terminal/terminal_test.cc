// The console's terminal on a screen of the test's own, which notes what
// it is asked to draw: the text window, the function-key line, the cursor
// shapes, the screen given back and drawn again after a continuation.
#include "console/terminal/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "tests/unit_kit/sink_terminal.h"

namespace korvat {
namespace {

TEST(KeyLine, OneFieldOfEightPerKey) {
  std::string fields;
  for (int key = 1; key <= 9; ++key) fields += std::to_string(key) + "       ";
  fields += "10      ";
  EXPECT_EQ(KeyLineText(80), fields);
  // 87 / 8 is still 10, so the 7 spare columns get no field. At 132 columns there are 16 fields,
  // 128 characters, the last starting at 15 * 8 = 120.
  EXPECT_EQ(KeyLineText(87), fields);
  EXPECT_EQ(KeyLineText(132).size(), 128u);
  EXPECT_EQ(KeyLineText(132).substr(120), "16      ");
  EXPECT_EQ(KeyLineText(7), "");
}

// A screen that writes down each call around the echo, one word a call.
class NotingScreen final : public Screen {
 public:
  bool MovesAcrossRows() const override { return true; }
  void EchoStartsAt(int) override {}
  void PutGlyph(uint8_t c) override { calls += std::string(1, char(c)); }
  void NextRow() override { calls += "next;"; }
  void Down(int rows) override {
    calls += "down " + std::to_string(rows) + ";";
  }
  void Up(int rows) override { calls += "up " + std::to_string(rows) + ";"; }
  void ToColumn(int column) override {
    calls += "column " + std::to_string(column) + ";";
  }
  void KeepLastRowOut(int rows) override {
    calls += "window " + std::to_string(rows) + ";";
  }
  void ScrollWholeScreen() override { calls += "whole;"; }
  void ShowKeyLine(int row, std::string_view text) override {
    calls += "keys " + std::to_string(row) + " [" + std::string(text) + "];";
  }
  void ClearKeyLine(int row) override {
    calls += "no keys " + std::to_string(row) + ";";
  }
  void ClearToScreenEnd() override { calls += "clear;"; }
  void SetCursorShape(CursorShape shape) override {
    calls += shape == CursorShape::kInsert      ? "insert;"
             : shape == CursorShape::kOverwrite ? "overwrite;"
                                                : "default shape;";
  }
  void NoteTextEnd(int rows_down, int column) override {
    text_end = "past " + std::to_string(rows_down) + " " +
               std::to_string(column) + ";";
  }
  void ForgetTextEnd() override { text_end.clear(); }
  bool MovePastText(bool line_end) override {
    if (text_end.empty()) return false;
    calls += text_end + (line_end ? "line end;" : "");
    text_end.clear();
    return true;
  }
  void Flush() override { calls += "flush;"; }
  void Restore() override { calls += "restore;"; }

  // The calls since the last Take.
  std::string Take() { return std::exchange(calls, std::string()); }

  std::string calls;
  std::string text_end;  // as noted, written by MovePastText
};

class CountingRedraw final : public LineRedraw {
 public:
  void Redraw(int row_width, bool) override {
    ++redraws;
    width = row_width;
  }
  int redraws = 0;
  int width = 0;
};

// A terminal of the test's own with the noting screen as its echo screen.
struct NotedTerminal {
  explicit NotedTerminal(int rows = 24, int columns = 80)
      : terminal(ConsoleFlags{true, true},
                 Terminal::Parts{.output = sink,
                                 .keys = keys,
                                 .echo_screen = &screen,
                                 .rows = rows,
                                 .columns = columns}) {}
  StringSink sink;
  unit_kit::ScriptedKeys keys;
  NotingScreen screen;
  Terminal terminal;
};

// The text of the key line as drawn: the trailing blanks are cleared, not
// written, so that nothing goes into the screen's last cell.
std::string DrawnKeyLine(int columns) {
  std::string text = KeyLineText(columns);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(TerminalOnItsOwnScreen, StartKeepsTheLastRowOutOfTheWindow) {
  NotedTerminal noted;
  EXPECT_EQ(noted.terminal.EchoScreen(), nullptr);  // until the start
  noted.terminal.Start();
  EXPECT_EQ(noted.terminal.EchoScreen(), &noted.screen);
  EXPECT_EQ(noted.screen.Take(), "window 24;");
  // A screen of one or two rows has no row to keep out: a text window
  // needs two rows.
  for (int rows : {1, 2}) {
    NotedTerminal low(rows, 80);
    low.terminal.Start();
    EXPECT_EQ(low.screen.Take(), "whole;");
  }
  NotedTerminal three_rows(3, 80);
  three_rows.terminal.Start();
  EXPECT_EQ(three_rows.screen.Take(), "window 3;");
  // Nothing to draw on without an echo screen.
  unit_kit::SinkTerminal none(ConsoleFlags{false, false});
  none.terminal.Start();
  EXPECT_EQ(none.terminal.EchoScreen(), nullptr);
  none.terminal.FlipKeyLine();
  none.terminal.SetCursorShape(true);
  none.terminal.Restore();
  EXPECT_EQ(none.Take(), "");
}

TEST(TerminalOnItsOwnScreen, KeyLineFlipsOnTheLastRow) {
  NotedTerminal noted(25, 132);
  noted.terminal.Start();
  noted.screen.Take();
  noted.terminal.FlipKeyLine();
  EXPECT_EQ(noted.screen.Take(), "keys 25 [" + DrawnKeyLine(132) + "];");
  noted.terminal.FlipKeyLine();
  EXPECT_EQ(noted.screen.Take(), "no keys 25;");
  // On a screen of one or two rows the flag flips, but there is no row to
  // show the line on, and none is cleared.
  for (int rows : {1, 2}) {
    NotedTerminal low(rows, 80);
    low.terminal.Start();
    low.screen.Take();
    low.terminal.FlipKeyLine();
    low.terminal.FlipKeyLine();
    EXPECT_EQ(low.screen.Take(), "");
  }
}

TEST(TerminalOnItsOwnScreen, CursorShapesAndTheRowWidth) {
  NotedTerminal noted;
  noted.terminal.Start();
  noted.screen.Take();
  noted.terminal.SetCursorShape(true);
  noted.terminal.SetCursorShape(false);
  noted.terminal.DefaultCursorShape();
  EXPECT_EQ(noted.screen.Take(), "insert;overwrite;default shape;");
  EXPECT_EQ(noted.terminal.EchoRowWidth(), 80);
  EXPECT_EQ(NotedTerminal(24, 132).terminal.EchoRowWidth(), 80);
  EXPECT_EQ(NotedTerminal(24, 40).terminal.EchoRowWidth(), 40);
}

// Given back at the end and before a stop; after a continuation the window
// is set again, the line drawn again and the key line shown again, once.
TEST(TerminalOnItsOwnScreen, GivenBackAndDrawnAgainAfterAContinuation) {
  NotedTerminal noted;
  noted.terminal.Start();
  noted.terminal.FlipKeyLine();
  noted.screen.Take();
  CountingRedraw line;
  noted.terminal.FollowContinuation(&line);  // not continued: nothing
  EXPECT_EQ(noted.screen.Take(), "");
  EXPECT_EQ(line.redraws, 0);

  noted.terminal.Suspend();
  EXPECT_EQ(noted.screen.Take(), "restore;");
  EXPECT_TRUE(noted.terminal.Resume());
  EXPECT_EQ(noted.screen.Take(), "");  // drawn when the run next looks
  noted.terminal.FollowContinuation(&line);
  EXPECT_EQ(noted.screen.Take(),
            "window 24;keys 24 [" + DrawnKeyLine(80) + "];");
  EXPECT_EQ(line.redraws, 1);
  EXPECT_EQ(line.width, 80);
  noted.terminal.FollowContinuation(&line);
  EXPECT_EQ(noted.screen.Take(), "");
  EXPECT_EQ(line.redraws, 1);

  noted.terminal.Restore();
  EXPECT_EQ(noted.screen.Take(), "restore;");
  // The terminal of the test's own writes nothing of its own, and its
  // keys are the test's.
  EXPECT_EQ(noted.sink.Take(), "");
  EXPECT_EQ(&noted.terminal.Keyboard(), &noted.keys);
}

// A resize outside a typed line with the key line shown: the old key line
// is cleared from the output's place down, and the key line shown on the
// new last row. Just past a full row of the new width the terminal holds
// the cursor on the row's last character, so the clearing starts on the
// next row and the cursor goes back to stand past that row.
TEST(TerminalOnItsOwnScreen, AResizeClearsBelowTheOutput) {
  const std::string at_cursor = "clear;";
  auto next_row = [](int columns) {
    return "down 1;column 1;clear;up 1;column " + std::to_string(columns + 1) +
           ";";
  };
  const struct {
    int columns;        // the new width
    int output_column;  // CurrentColumn
    std::string clear;
  } cases[] = {
      {80, 1, at_cursor},     {80, 2, at_cursor},     {80, 80, at_cursor},
      {80, 81, next_row(80)}, {40, 40, at_cursor},    {40, 41, next_row(40)},
      {40, 42, at_cursor},    {40, 81, next_row(40)}, {20, 61, next_row(20)},
      {20, 81, next_row(20)}, {27, 55, next_row(27)}, {27, 56, at_cursor},
      {100, 81, at_cursor},   {79, 80, next_row(79)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, output column " +
                 std::to_string(c.output_column));
    NotedTerminal noted;
    noted.terminal.Start();
    noted.terminal.FlipKeyLine();
    noted.screen.Take();
    noted.terminal.FollowNewSize(30, c.columns, c.output_column);
    EXPECT_EQ(noted.screen.Take(), "whole;window 30;" + c.clear + "keys 30 [" +
                                       DrawnKeyLine(c.columns) + "];");
  }
  // With no key line shown nothing below the output is the program's:
  // nothing is cleared, and a key line switched on waits for a screen of
  // three rows.
  NotedTerminal off;
  off.terminal.Start();
  off.screen.Take();
  off.terminal.FollowNewSize(30, 80, 81);
  EXPECT_EQ(off.screen.Take(), "whole;window 30;");
  NotedTerminal low;
  low.terminal.Start();
  low.terminal.FlipKeyLine();
  low.screen.Take();
  low.terminal.FollowNewSize(2, 80, 81);
  EXPECT_EQ(low.screen.Take(), "whole;whole;" + next_row(80));
  low.terminal.FollowNewSize(3, 80, 81);
  EXPECT_EQ(low.screen.Take(),
            "whole;window 3;keys 3 [" + DrawnKeyLine(80) + "];");
}

}  // namespace
}  // namespace korvat
