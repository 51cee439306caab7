#include "console/output/output.h"

#include <gtest/gtest.h>

#include <string>

#include "errors/console_flags.h"
#include "tests/unit_kit/standard_output.h"

namespace korvat {
namespace {

// Runs `print` with standard output sent to a file, starting at column 1,
// and gives back the bytes it wrote.
template <typename Print>
std::string Captured(bool output_is_console, Print print) {
  SetConsoleFlags(false, output_is_console);
  EndLine();
  FlushConsoleOutput();
  std::string bytes = unit_kit::CaptureStandardOutput([&] {
    print();
    FlushConsoleOutput();
  });
  SetConsoleFlags(false, false);
  return bytes;
}

TEST(ConsoleOutput, NumberLines) {
  EXPECT_EQ(Captured(false, [] { PrintNumberLine(Single(0.0f)); }), " 0 \r\n");
  EXPECT_EQ(Captured(false, [] { PrintNumberLine(Single(-1.0f)); }), "-1 \r\n");
  EXPECT_EQ(Captured(false,
                     [] {
                       PrintText("Number of points read = ");
                       PrintNumberLine(Single(5.0f));
                       PrintText("slope =     ");
                       PrintNumberLine(Single(0.5f));
                     }),
            "Number of points read =  5 \r\nslope =      .5 \r\n");
}

TEST(ConsoleOutput, FitRule) {
  std::string at_70(69, '-');
  int column = 0;
  // A 12-character text at column 70 starts a new line first.
  EXPECT_EQ(Captured(false,
                     [&] {
                       PrintText(at_70);
                       PrintText("123456789012");
                       column = CurrentColumn();
                     }),
            at_70 + "\r\n123456789012");
  EXPECT_EQ(column, 13);
  // A 9-character number item at column 70 fits: 69 + 9 = 78.
  EXPECT_EQ(Captured(false,
                     [&] {
                       PrintText(at_70);
                       PrintNumberLine(Single(1234567.0f));
                     }),
            at_70 + " 1234567 \r\n");
  // An empty item always fits; an item that ends at column 80 fits.
  EXPECT_EQ(Captured(false,
                     [&] {
                       PrintText(std::string(79, '-'));
                       PrintText("");
                       PrintText("x");
                       PrintTextLine("");
                     }),
            std::string(79, '-') + "x\r\n");
  // WriteText has no fit rule.
  EXPECT_EQ(Captured(false,
                     [&] {
                       PrintText(at_70);
                       WriteText("123456789012");
                     }),
            at_70 + "123456789012");
}

TEST(ConsoleOutput, LongTextRedirectedAndOnATerminal) {
  std::string text(100, 't');
  int column = 0;
  EXPECT_EQ(Captured(false,
                     [&] {
                       PrintText(text);
                       column = CurrentColumn();
                     }),
            text);
  EXPECT_EQ(column, 101);
  // On a terminal character 81 starts the next line.
  EXPECT_EQ(Captured(true,
                     [&] {
                       PrintText(text);
                       column = CurrentColumn();
                     }),
            std::string(80, 't') + "\r\n" + std::string(20, 't'));
  EXPECT_EQ(column, 21);
  // Exactly 80 characters and EndLine are one line, not a line and an
  // empty one; CurrentColumn stands at 81 in between.
  EXPECT_EQ(Captured(true,
                     [&] {
                       PrintText(std::string(80, 'e'));
                       column = CurrentColumn();
                       EndLine();
                       WriteText(std::string(81, 'f'));
                     }),
            std::string(80, 'e') + "\r\n" + std::string(80, 'f') + "\r\nf");
  EXPECT_EQ(column, 81);
}

TEST(ConsoleOutput, EchoMovesTheColumnAsWrittenTextWould) {
  int columns[3] = {};
  Captured(true, [&] {
    WriteText(std::string(75, 'p'));
    FollowEcho(5);
    columns[0] = CurrentColumn();
    FollowEcho(1);
    columns[1] = CurrentColumn();
    FollowEcho(80);
    columns[2] = CurrentColumn();
  });
  EXPECT_EQ(columns[0], 81);
  EXPECT_EQ(columns[1], 2);
  EXPECT_EQ(columns[2], 2);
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
