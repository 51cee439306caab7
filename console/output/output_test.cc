// The console output on a terminal of the test's own: the 80-column rules,
// CurrentColumn and the number and index texts.
#include "console/output/output.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/unit_kit/sink_terminal.h"

namespace korvat {
namespace {

// Runs `print` on a new console output, at column 1, to standard output
// redirected or on a terminal (with no echo screen), and gives back the
// bytes it sent.
template <typename Print>
std::string Captured(bool output_is_console, Print print) {
  unit_kit::SinkTerminal terminal(ConsoleFlags{false, output_is_console});
  ConsoleOutput output(terminal.terminal);
  output.Start();
  print(output);
  output.Flush();
  return terminal.Take();
}

TEST(ConsoleOutput, NumberLines) {
  EXPECT_EQ(
      Captured(false,
               [](ConsoleOutput& out) { out.PrintNumberLine(Single(0.0f)); }),
      " 0 \r\n");
  EXPECT_EQ(
      Captured(false,
               [](ConsoleOutput& out) { out.PrintNumberLine(Single(-1.0f)); }),
      "-1 \r\n");
  EXPECT_EQ(Captured(false,
                     [](ConsoleOutput& out) {
                       out.PrintText("Number of points read = ");
                       out.PrintNumberLine(Single(5.0f));
                       out.PrintText("slope =     ");
                       out.PrintNumberLine(Single(0.5f));
                     }),
            "Number of points read =  5 \r\nslope =      .5 \r\n");
}

TEST(ConsoleOutput, FitRule) {
  std::string at_70(69, '-');
  int column = 0;
  // A 12-character text at column 70 starts a new line first.
  EXPECT_EQ(Captured(false,
                     [&](ConsoleOutput& out) {
                       out.PrintText(at_70);
                       out.PrintText("123456789012");
                       column = out.CurrentColumn();
                     }),
            at_70 + "\r\n123456789012");
  EXPECT_EQ(column, 13);
  // A 9-character number item at column 70 fits: 69 + 9 = 78.
  EXPECT_EQ(Captured(false,
                     [&](ConsoleOutput& out) {
                       out.PrintText(at_70);
                       out.PrintNumberLine(Single(1234567.0f));
                     }),
            at_70 + " 1234567 \r\n");
  // An empty item always fits; an item that ends at column 80 fits.
  EXPECT_EQ(Captured(false,
                     [&](ConsoleOutput& out) {
                       out.PrintText(std::string(79, '-'));
                       out.PrintText("");
                       out.PrintText("x");
                       out.PrintTextLine("");
                     }),
            std::string(79, '-') + "x\r\n");
  // WriteText has no fit rule.
  EXPECT_EQ(Captured(false,
                     [&](ConsoleOutput& out) {
                       out.PrintText(at_70);
                       out.WriteText("123456789012");
                     }),
            at_70 + "123456789012");
}

TEST(ConsoleOutput, LongTextRedirectedAndOnATerminal) {
  std::string text(100, 't');
  int column = 0;
  EXPECT_EQ(Captured(false,
                     [&](ConsoleOutput& out) {
                       out.PrintText(text);
                       column = out.CurrentColumn();
                     }),
            text);
  EXPECT_EQ(column, 101);
  // On a terminal character 81 starts the next line.
  EXPECT_EQ(Captured(true,
                     [&](ConsoleOutput& out) {
                       out.PrintText(text);
                       column = out.CurrentColumn();
                     }),
            std::string(80, 't') + "\r\n" + std::string(20, 't'));
  EXPECT_EQ(column, 21);
  // Exactly 80 characters and EndLine are one line, not a line and an
  // empty one; CurrentColumn stands at 81 in between.
  EXPECT_EQ(Captured(true,
                     [&](ConsoleOutput& out) {
                       out.PrintText(std::string(80, 'e'));
                       column = out.CurrentColumn();
                       out.EndLine();
                       out.WriteText(std::string(81, 'f'));
                     }),
            std::string(80, 'e') + "\r\n" + std::string(80, 'f') + "\r\nf");
  EXPECT_EQ(column, 81);
}

TEST(ConsoleOutput, EchoMovesTheColumnAsWrittenTextWould) {
  int columns[3] = {};
  Captured(true, [&](ConsoleOutput& out) {
    out.WriteText(std::string(75, 'p'));
    out.FollowEcho(5);
    columns[0] = out.CurrentColumn();
    out.FollowEcho(1);
    columns[1] = out.CurrentColumn();
    out.FollowEcho(80);
    columns[2] = out.CurrentColumn();
  });
  EXPECT_EQ(columns[0], 81);
  EXPECT_EQ(columns[1], 2);
  EXPECT_EQ(columns[2], 2);
}

// What a redraw of the cursor's row writes again: on a terminal the row's
// text from its first column, which starts afresh after a line end and
// after column 80; redirected output has no rows to redraw.
TEST(ConsoleOutput, CurrentRowTextIsTheCursorsRowOnATerminal) {
  std::string rows[3];
  Captured(true, [&](ConsoleOutput& out) {
    out.PrintText(std::string(80, 'a'));
    rows[0] = out.CurrentRowText();
    out.WriteText("bc");
    rows[1] = out.CurrentRowText();
    out.EndLine();
    out.PrintText("x? ");
    rows[2] = out.CurrentRowText();
  });
  EXPECT_EQ(rows[0], std::string(80, 'a'));
  EXPECT_EQ(rows[1], "bc");
  EXPECT_EQ(rows[2], "x? ");
  std::string redirected = "unset";
  Captured(false, [&](ConsoleOutput& out) {
    out.PrintText("x? ");
    redirected = out.CurrentRowText();
  });
  EXPECT_EQ(redirected, "");
}

TEST(ConsoleOutput, IndexTexts) {
  for (float n : {1.0f, 9.0f, 10.0f, 100.0f, 1000.0f}) {
    EXPECT_EQ(IndexText(Single(n)), std::to_string(static_cast<int>(n)));
  }
}

TEST(ConsoleOutput, TrimLeadingBlanks) {
  EXPECT_EQ(TrimLeadingBlanks("  a b "), "a b ");
  EXPECT_EQ(TrimLeadingBlanks("   "), "");
  EXPECT_EQ(TrimLeadingBlanks(""), "");
  EXPECT_EQ(TrimLeadingBlanks("\t a"), "\t a");  // a tab is not a blank here
}

}  // namespace
}  // namespace korvat
