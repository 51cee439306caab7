// The console on a real terminal: the driver runs in a tmux pane, keys are
// sent by name as a user types them, and the screen and cursor are read
// back. Skipped when tmux is not installed. Every wait is bounded.
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/program_kit/korvat_pane.h"
#include "tests/program_kit/tmux_pane.h"

namespace korvat {
namespace {

using program_kit::KeyLineShown;
using program_kit::PaneOptions;
using program_kit::TmuxPane;
using program_kit::TmuxTest;

// A pane that runs the driver with `arguments`, after the shell commands
// `before_driver`, with the shell text `redirect` after it.
PaneOptions Driver(const std::vector<std::string>& arguments, int columns = 80,
                   int rows = 24, const std::string& before_driver = "",
                   const std::string& redirect = "") {
  PaneOptions options;
  options.command = {KORVAT_CONSOLE_DRIVER};
  options.command.insert(options.command.end(), arguments.begin(),
                         arguments.end());
  options.columns = columns;
  options.rows = rows;
  options.before = before_driver;
  options.redirect = redirect;
  return options;
}

class ConsoleOnTerminal : public TmuxTest {};

const std::string kQuestion = "Read data from a file (Y/n)? ";

TEST_F(ConsoleOnTerminal, TypedTextIsEchoedAfterThePrompt) {
  TmuxPane pane(Driver({"l:first line", "s:" + kQuestion, "s:" + kQuestion}));
  int row = pane.WaitForRow(kQuestion);
  EXPECT_TRUE(pane.CursorAt(29, row));
  pane.Text("no");
  EXPECT_TRUE(pane.CursorAt(31, row));
  EXPECT_EQ(pane.Row(row), kQuestion + "no") << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("[no]"), row + 1);
  EXPECT_TRUE(pane.CursorAt(29, row + 2));
  pane.Keys("Enter");
  pane.WaitForRow("[exit 0]");
  EXPECT_EQ(pane.Row(row + 3), "[]");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, EditingKeysAsTmuxSendsThem) {
  TmuxPane pane(Driver({"s:? "}));
  int row = pane.WaitForRow("?");
  pane.Text("hello world");
  EXPECT_TRUE(pane.CursorAt(13, row));
  pane.Keys("Left Left Left Left Left");  // before "world"
  EXPECT_TRUE(pane.CursorAt(8, row));
  pane.Keys("IC");
  pane.Text("big ");
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.Row(row) == "? hello big world"; }));
  EXPECT_TRUE(pane.CursorAt(12, row));
  pane.Keys("Home");  // insert mode goes off: Z overwrites the h
  pane.Text("Z");
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.Row(row) == "? Zello big world"; }));
  pane.Keys("C-Right");
  EXPECT_TRUE(pane.CursorAt(8, row));
  pane.Keys("DC DC DC DC");  // "big " deleted, the rest moves left
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row) == "? Zello world"; }));
  pane.Keys("End BSpace BSpace C-Left");
  EXPECT_TRUE(pane.CursorAt(8, row));
  EXPECT_EQ(pane.Row(row), "? Zello wor");
  pane.Keys("Left Left Enter");  // accepted whole, wherever the cursor is
  EXPECT_EQ(pane.WaitForRow("[Zello wor]"), row + 1);
  pane.WaitForRow("[exit 0]");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, RejectedLineAsksAgain) {
  TmuxPane pane(Driver({"x:1", "n:"}));
  int row = pane.WaitForRow("x(1) = ");
  pane.Text("abc");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("Redo from start"), row + 2);
  EXPECT_EQ(pane.Row(row), "x(1) = abc");
  EXPECT_EQ(pane.Row(row + 1), "");
  EXPECT_TRUE(pane.CursorAt(0, row + 3));  // the empty prompt
  pane.Text("1E39");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("Overflow"), row + 5);
  EXPECT_EQ(pane.Row(row + 6), "Redo from start");
  EXPECT_TRUE(pane.CursorAt(0, row + 7));
  pane.Text("2.5");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow(" 2.5 "), row + 8);
}

TEST_F(ConsoleOnTerminal, KeyLineStaysOnTheLastRowWhileTextScrolls) {
  std::vector<std::string> steps = {"s:A? "};
  for (int i = 1; i <= 40; ++i) steps.push_back("l:line " + std::to_string(i));
  steps.push_back("s:B? ");
  steps.push_back("s:C? ");
  TmuxPane pane(Driver(steps));
  int row = pane.WaitForRow("A? ");
  std::string keys;
  for (int key = 1; key <= 9; ++key) keys += std::to_string(key) + "       ";
  keys += "10";
  pane.Keys("C-t");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == keys; }))
      << pane.ScreenText();
  EXPECT_TRUE(pane.CursorAt(3, row));  // the cursor is put back
  pane.Text("x");
  pane.Keys("Enter");
  // Forty lines scroll through the text window; the last row is untouched.
  EXPECT_EQ(pane.WaitForRow("B? "), 22);
  EXPECT_EQ(pane.Row(21), "line 40");
  EXPECT_EQ(pane.Row(0), "line 19");
  EXPECT_EQ(pane.Row(23), keys);
  // A second Ctrl-T, in a later line, clears the row.
  pane.Text("y");
  pane.Keys("C-t");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }));
  EXPECT_EQ(pane.Row(22), "B? y");
  EXPECT_TRUE(pane.CursorAt(4, 22));
  pane.Keys("Enter C-t Enter");
  pane.WaitForRow("[exit 0]");
  // The end of the run clears the key line and gives the whole screen back.
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }));
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, LineWrapsPastColumn80) {
  for (int columns : {80, 100}) {
    std::string prompt(75, 'p');
    TmuxPane pane(Driver({"s:" + prompt, "l:after"}, columns));
    int row = pane.WaitForRow(prompt);
    pane.Text("0123456789");
    EXPECT_TRUE(pane.CursorAt(5, row + 1)) << columns;
    EXPECT_EQ(pane.Row(row), prompt + "01234") << columns;
    EXPECT_EQ(pane.Row(row + 1), "56789") << columns;
    pane.Keys("Home");
    EXPECT_TRUE(pane.CursorAt(75, row)) << columns;
    pane.Keys("IC");
    pane.Text("ab");
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + 1) == "3456789"; }))
        << columns;
    EXPECT_EQ(pane.Row(row), prompt + "ab012") << columns;
    EXPECT_TRUE(pane.CursorAt(77, row)) << columns;
    pane.Keys("End BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + 1).empty(); }))
        << columns;
    EXPECT_TRUE(pane.CursorAt(columns == 80 ? 79 : 80, row))
        << columns;  // past column 80
    pane.Keys("Enter");
    EXPECT_EQ(pane.WaitForRow("[ab012]"), row + 1) << columns;
    EXPECT_EQ(pane.Row(row + 2), "after");
  }
}

// A pane narrower than 80 columns from the start: the echo's rows are
// the pane's width, so that the moves of the cursor across them land
// where the terminal has put the text.
TEST_F(ConsoleOnTerminal, ANarrowPaneBreaksTheEchoAtItsWidth) {
  TmuxPane pane(Driver({"s:? "}, 30));
  int row = pane.WaitForRow("?");
  const std::string answer(40, 'a');
  pane.Text(answer);
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row) == "? " + answer.substr(0, 28) &&
           pane.Row(row + 1) == answer.substr(28);
  })) << pane.ScreenText();
  pane.Keys("Home");
  EXPECT_TRUE(pane.CursorAt(2, row)) << pane.ScreenText();
  pane.Text("b");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row) == "? b" + answer.substr(0, 27);
  })) << pane.ScreenText();
  pane.Keys("End");
  EXPECT_TRUE(pane.CursorAt(12, row + 1)) << pane.ScreenText();
}

TEST_F(ConsoleOnTerminal, CtrlCBreaksAfterTheTypedText) {
  TmuxPane pane(Driver({"s:" + kQuestion, "l:not reached"}));
  int row = pane.WaitForRow(kQuestion);
  pane.Text("abc");
  pane.Keys("Home C-c");
  EXPECT_EQ(pane.WaitForRow("*Break*"), row);
  EXPECT_EQ(pane.Row(row), kQuestion + "abc*Break*") << pane.ScreenText();
  EXPECT_EQ(pane.WaitForRow("Hit any key to return to system"), row + 1);
  // Keys typed during the prompt's short pause are discarded; one after it
  // ends the run.
  timespec pause{0, 600'000'000};
  nanosleep(&pause, nullptr);
  pane.Keys("x");
  EXPECT_EQ(pane.WaitForRow("[exit 130]"), row + 2);
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, SettingsRestoredAfterASignal) {
  // The driver runs as a child of the pane's script, which notes its process
  // id, so that the test ends exactly that process.
  TmuxPane pane(
      Driver({"s:? "}, 80, 24, "", "< /dev/tty & echo $! > pid; wait $!"));
  int row = pane.WaitForRow("?");
  pane.Keys("C-t IC");
  pane.Text("a");
  EXPECT_TRUE(pane.WaitUntil(
      [&] { return pane.Row(row) == "? a" && !pane.Row(23).empty(); }));
  pid_t pid = static_cast<pid_t>(std::atoi(pane.File("pid").c_str()));
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  pane.WaitForRow("[exit 143]");
  EXPECT_EQ(pane.Row(23), "");  // the key line is cleared
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, CursorOnTheLastRowAtStart) {
  // The shell leaves the cursor on the last row: the screen scrolls once,
  // and the prompt stands on the row above it.
  TmuxPane pane(Driver({"s:? "}, 80, 24, "seq 1 23"));
  EXPECT_EQ(pane.WaitForRow("?"), 22);
  EXPECT_EQ(pane.Row(21), "23");
  EXPECT_EQ(pane.Row(23), "");
  EXPECT_TRUE(pane.CursorAt(2, 22));
  pane.Text("v");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("[v]"), 21);
  EXPECT_EQ(pane.Row(23), "");
}

TEST_F(ConsoleOnTerminal, OutputRedirectedEchoOnTheTerminal) {
  TmuxPane pane(Driver({"s:" + kQuestion, "s:? "}, 80, 24, "", "> out.txt"));
  // The prompt reaches the file before the program waits for the keys.
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.File("out.txt") == kQuestion; }));
  pane.Text("abc");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return !pane.Rows().empty() && pane.Row(0) == "abc";
  })) << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitUntil(
      [&] { return pane.File("out.txt").size() > kQuestion.size(); }));
  EXPECT_TRUE(pane.CursorAt(0, 1));
  pane.Text("d");
  pane.Keys("C-t");
  std::string keys;
  for (int key = 1; key <= 9; ++key) keys += std::to_string(key) + "       ";
  keys += "10";
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == keys; }))
      << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("[exit 0]"), 2);
  EXPECT_EQ(pane.Row(1), "d");
  EXPECT_EQ(pane.File("out.txt"), kQuestion + "abc\r\n[abc]\r\n? d\r\n[d]\r\n");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, KeysTypedAheadAreKept) {
  // Typed while the program is busy, before raw mode: nothing is lost, and
  // the Enter among them still ends the line.
  TmuxPane pane(Driver({"z:400", "s:? ", "s:? "}));
  pane.Text("ahead");
  pane.Keys("Enter");
  pane.Text("more");
  int row = pane.WaitForRow("[ahead]");
  EXPECT_EQ(pane.Row(row - 1).substr(pane.Row(row - 1).size() - 7), "? ahead");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + 1) == "? more"; }))
      << pane.ScreenText();
}

TEST_F(ConsoleOnTerminal, KeyLineFollowsTheScreenSize) {
  TmuxPane pane(Driver({"s:? "}));
  int row = pane.WaitForRow("?");
  pane.Keys("C-t");
  pane.Text("abc");
  EXPECT_TRUE(pane.WaitUntil([&] { return !pane.Row(23).empty(); }));
  pane.Resize(100, 30);
  std::string keys;
  for (int key = 1; key <= 12; ++key) {
    std::string field = std::to_string(key);
    field.resize(8, ' ');
    keys += field;
  }
  keys.erase(keys.find_last_not_of(' ') + 1);
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(29) == keys; }))
      << pane.ScreenText();
  EXPECT_EQ(pane.Row(23), "");
  EXPECT_TRUE(pane.CursorAt(5, row));
  pane.Text("d");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row) == "? abcd"; }));
}

// A pane that grows while a line is edited, with forty lines of history
// behind it: the terminal brings history into view and moves every row
// down with the cursor. No row of text may change or vanish, the rows
// that came from the history among them, and the rest stays blank; with
// the key line on, it moves to the new last row.
void GrowWithHistoryBehind(bool key_line) {
  SCOPED_TRACE(key_line ? "key line on" : "key line off");
  TmuxPane pane(
      Driver({"l:first", "l:second", "s:A? ", "s:B? "}, 80, 12, "seq 40"));
  int row = pane.WaitForRow("A? ");
  if (key_line) pane.Keys("C-t");
  pane.Text("ab");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row) == "A? ab" && pane.Row(11).empty() != key_line;
  })) << pane.ScreenText();
  std::vector<std::string> before = pane.Rows();
  ASSERT_EQ(before.size(), 12u);
  pane.Resize(80, 20);
  // The terminal takes as much history as there is room for.
  EXPECT_TRUE(pane.CursorAt(5, row + 8)) << pane.ScreenText();
  if (key_line) {
    EXPECT_TRUE(pane.WaitUntil([&] {
      return pane.Row(19) == KeyLineShown(80);
    })) << pane.ScreenText();
  }
  std::vector<std::string> after = pane.Rows();
  ASSERT_EQ(after.size(), 20u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(after[static_cast<size_t>(i)], std::to_string(25 + i))
        << pane.ScreenText();
  }
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(after[static_cast<size_t>(i + 8)], before[static_cast<size_t>(i)])
        << i << "\n"
        << pane.ScreenText();
  }
  if (!key_line) {
    EXPECT_EQ(after[19], "") << pane.ScreenText();
  }
  // The next lines go on at the bottom of the text window, with nothing
  // left in their rows.
  pane.Text("c");
  pane.Keys("Enter");
  pane.Text("d");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(18) == "B? d"; }))
      << pane.ScreenText();
  EXPECT_EQ(pane.Row(17), "[abc]");
  EXPECT_EQ(pane.Row(16), "A? abc");
  EXPECT_EQ(pane.Row(15), "second");
  EXPECT_EQ(pane.Row(19), key_line ? KeyLineShown(80) : "");
}

// A pane of two rows is too low for a key line below a text window: with
// Ctrl-T on, an answer that wraps still takes both rows, and nothing is
// drawn over it.
TEST_F(ConsoleOnTerminal, NoKeyLineOnAPaneTooLowForIt) {
  TmuxPane pane(Driver({"s:? "}, 80, 2));
  pane.WaitForRow("?");
  pane.Keys("C-t");
  const std::string answer(100, 'a');
  pane.Text(answer);
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(0) == "? " + answer.substr(0, 78) &&
           pane.Row(1) == answer.substr(78);
  })) << pane.ScreenText();
  pane.Text("b");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(1) == answer.substr(78) + "b";
  })) << pane.ScreenText();
}

// Resized while "Hit any key to return to system" waits, with the key line
// on: the key line moves to the new last row each time, and only there;
// the rows of text stay as they were and the cursor after the prompt. A
// pane too low for a text window above it shows no key line.
TEST_F(ConsoleOnTerminal, KeyLineFollowsResizesAtTheKeyPrompt) {
  const std::string prompt = "Hit any key to return to system";
  TmuxPane pane(Driver({"l:first", "s:? "}));
  int row = pane.WaitForRow("?");
  pane.Keys("C-t");
  pane.Text("ab");
  pane.Keys("C-c");
  EXPECT_EQ(pane.WaitForRow(prompt), row + 1);
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == KeyLineShown(80); }))
      << pane.ScreenText();
  // Past the pause in which keys do not count yet: a resize cannot end it.
  timespec pause{0, 600'000'000};
  nanosleep(&pause, nullptr);
  const std::vector<std::string> text = {"first", "? ab*Break*", prompt};
  // The screen `columns` x `rows` as it must stand: the text rows from the
  // top, blanks, and the key line on the last row.
  auto shown = [&](int columns, int rows) {
    std::vector<std::string> screen(static_cast<size_t>(rows));
    for (size_t i = 0; i < text.size(); ++i) screen[i] = text[i];
    screen.back() = KeyLineShown(columns);
    return screen;
  };
  struct Size {
    int columns;
    int rows;
  };
  for (Size size : {Size{60, 20}, Size{80, 24}, Size{100, 30}, Size{80, 24}}) {
    const int columns = size.columns;
    const int rows = size.rows;
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    pane.Resize(columns, rows);
    EXPECT_TRUE(pane.WaitUntil([&] {
      return pane.Rows() == shown(columns, rows);
    })) << pane.ScreenText();
    EXPECT_TRUE(pane.CursorAt(static_cast<int>(prompt.size()), row + 1));
  }
  // Two rows: the terminal keeps the cursor's row and the one above it,
  // and the key line waits for a taller screen.
  pane.Resize(80, 2);
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Rows() == std::vector<std::string>{"? ab*Break*", prompt};
  })) << pane.ScreenText();
  pane.Resize(80, 24);
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == KeyLineShown(80); }))
      << pane.ScreenText();
  EXPECT_EQ(pane.WaitForRow(prompt), row + 1) << pane.ScreenText();
  for (int i = row + 2; i < 23; ++i) EXPECT_EQ(pane.Row(i), "") << i;
  // The key still ends the run, and the key line goes with it.
  pane.Keys("x");
  EXPECT_EQ(pane.WaitForRow("[exit 130]"), row + 2);
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }))
      << pane.ScreenText();
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(ConsoleOnTerminal, GrowingWithHistoryBehindChangesNoTextRow) {
  GrowWithHistoryBehind(true);
  GrowWithHistoryBehind(false);
}

TEST_F(ConsoleOnTerminal, AWrappedAnswerIsLaidOutAgainForANewWidth) {
  // 100 characters after a prompt of 49 at 80 columns, with the key line
  // on; then 60 columns, where the terminal cuts each row in two, and the
  // answer is edited from its start; then 100 columns. Lines above it take
  // the rows that the terminal pushes into its history as the rows grow
  // in number; rows gone there are out of reach.
  const std::string prompt(49, 'p');
  std::string answer;
  for (int i = 0; i < 100; ++i) answer += static_cast<char>('a' + i % 26);
  TmuxPane pane(Driver({"l:one", "l:two", "l:three", "s:" + prompt}));
  int row = pane.WaitForRow(prompt);
  pane.Keys("C-t");
  pane.Text(answer);
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row + 1) == answer.substr(31);
  })) << pane.ScreenText();
  pane.Resize(60, 24);
  std::string shown = prompt + answer;
  // The terminal keeps the cursor's row: the rows above go up.
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row - 1) != "three"; }));
  row = pane.WaitForRow(prompt);
  for (int i = 0; i < 3; ++i) {
    std::string expected = shown.substr(static_cast<size_t>(60 * i), 60);
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + i) == expected; }))
        << i << "\n"
        << pane.ScreenText();
  }
  EXPECT_TRUE(pane.CursorAt(29, row + 2));
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == KeyLineShown(60); }))
      << pane.ScreenText();
  for (int i = row + 3; i < 23; ++i) EXPECT_EQ(pane.Row(i), "") << i;
  pane.Keys("Home");
  EXPECT_TRUE(pane.CursorAt(49, row));
  pane.Text("XY");
  EXPECT_TRUE(pane.CursorAt(51, row));
  shown.replace(49, 2, "XY");
  EXPECT_EQ(pane.Row(row), shown.substr(0, 60)) << pane.ScreenText();
  EXPECT_EQ(pane.Row(row + 1), shown.substr(60, 60)) << pane.ScreenText();
  pane.Resize(100, 24);
  // Rows of 80 again, on a wider screen; the terminal brings the rows
  // back from its history.
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row).size() == 80; }));
  row = pane.WaitForRow(prompt);
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row) == shown.substr(0, 80);
  })) << pane.ScreenText();
  EXPECT_EQ(pane.Row(row + 1), shown.substr(80)) << pane.ScreenText();
  EXPECT_EQ(pane.Row(row + 2), "") << pane.ScreenText();
  EXPECT_TRUE(pane.CursorAt(51, row));
  pane.Keys("End");
  pane.Text("!");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(row + 1) == shown.substr(80) + "!";
  })) << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitForRow("[XY"), row + 2) << pane.ScreenText();
}

TEST_F(ConsoleOnTerminal, ALineTallerThanTheScreenIsShownOnceWhenItGrows) {
  // 230 characters, then a pane of 20x6, where the line's start goes into
  // the terminal's history, and back to 80x24, twice: the terminal lays
  // the line out again itself, and no copy of it is left behind.
  std::string answer;
  for (int i = 0; i < 230; ++i) answer += static_cast<char>('a' + i % 26);
  const std::string shown = "x(1) = " + answer;
  TmuxPane pane(Driver({"l:one", "s:x(1) = "}));
  pane.WaitForRow("x(1) = ");
  pane.Text(answer);
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(3) == shown.substr(160); }))
      << pane.ScreenText();
  const std::string whole = "one\n" + shown.substr(0, 80) + "\n" +
                            shown.substr(80, 80) + "\n" + shown.substr(160) +
                            "\n";
  for (int i = 0; i < 2; ++i) {
    pane.Resize(20, 6);
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Rows().size() == 6; }));
    pane.Resize(80, 24);
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Screen() == whole; }))
        << i << "\n"
        << pane.ScreenText();
  }
  pane.Text("!");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Row(3) == shown.substr(160) + "!";
  })) << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitForText("[abcdefghij")) << pane.ScreenText();
  EXPECT_TRUE(pane.WaitForText(answer.substr(220) + "!]")) << pane.ScreenText();
}

TEST_F(ConsoleOnTerminal, InputRedirectedEchoOnTheTerminal) {
  TmuxPane pane(Driver({"s:A? ", "s:B? ", "s:C? "}, 80, 24,
                       "printf 'one\\r\\ntw\\034o\\r\\024' > in.txt",
                       "< in.txt"));
  int row = pane.WaitForRow("A? one");
  EXPECT_EQ(pane.Row(row + 1), "[one]");
  EXPECT_EQ(pane.Row(row + 2), "B? tw o");
  EXPECT_EQ(pane.Row(row + 3), "[tw o]");
  // The byte 20 flips the key line, then the input ends inside the line.
  EXPECT_EQ(pane.WaitForRow("Input past end of file"), row + 5);
  EXPECT_EQ(pane.Row(row + 4), "C?");
  EXPECT_EQ(pane.WaitForRow("[exit 62]"), row + 6);
  EXPECT_EQ(pane.Row(23), "");  // cleared at the end
}

TEST_F(ConsoleOnTerminal, Utf8CharacterTypedShownAndErasedAsOne) {
  // The tmux client that reads the screen back takes UTF-8 too.
  const char* test_locale = std::getenv("LC_ALL");
  std::string locale_before = test_locale != nullptr ? test_locale : "";
  setenv("LC_ALL", "C.UTF-8", 1);
  // Typed: a, é, € (beyond 255), Backspace, ü, x, Enter. Output goes to a
  // file, so the line's own bytes can be read; the echo stays on the
  // terminal. Under a UTF-8 locale é and ü are the characters 233 and 252
  // and € is refused whole with one beep; under any other locale every
  // byte is a character, and Backspace takes the last byte of €.
  const struct {
    const char* locale;
    std::string file;
  } cases[] = {
      {"C.UTF-8",
       "? \x07"
       "a\xfcx\r\n[a\xfcx]\r\n"},
      {"C", "? a\xc3\xa9\xe2\x82\xc3\xbcx\r\n[a\xc3\xa9\xe2\x82\xc3\xbcx]\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    bool utf8 = std::string(c.locale) != "C";
    TmuxPane pane(Driver({"s:? "}, 80, 24,
                         std::string("export LC_ALL=") + c.locale,
                         "> out.txt"));
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.File("out.txt") == "? "; }));
    pane.Text("a\xc3\xa9");
    if (utf8) {
      EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(0) == "a\xc3\xa9"; }))
          << pane.ScreenText();
      EXPECT_TRUE(pane.CursorAt(2, 0));
    }
    pane.Text("\xe2\x82\xac");
    pane.Keys("BSpace");
    if (utf8) {
      // One Backspace takes é whole: € never entered.
      EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(0) == "a"; }))
          << pane.ScreenText();
      EXPECT_TRUE(pane.CursorAt(1, 0));
    }
    pane.Text("\xc3\xbcx");
    if (utf8) {
      EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(0) == "a\xc3\xbcx"; }))
          << pane.ScreenText();
    }
    pane.Keys("Enter");
    pane.WaitForRow("[exit 0]");
    EXPECT_EQ(pane.File("out.txt"), c.file);
    EXPECT_TRUE(pane.SettingsKept());
  }
  if (test_locale != nullptr) {
    setenv("LC_ALL", locale_before.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
}  // namespace korvat
