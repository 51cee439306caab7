// Whole runs on an xterm, a terminal that keeps its rows as they are when
// its window is resized (tmux reflows them): the program in a window on an
// X server of the test's own, driven by typed keys, compared with the
// screen as xterm prints it. Skipped when xterm, Xvfb or xdotool is not
// installed. Every wait is bounded.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/program_kit/korvat_pane.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/xterm_window.h"

namespace korvat {
namespace {

using program_kit::Answer;
using program_kit::AnswerPoints;
using program_kit::KeyLineShown;
using program_kit::kScreenBanner;
using program_kit::ProgramLauncher;
using program_kit::ProgramPath;
using program_kit::TypedPoint;
using program_kit::XtermOptions;
using program_kit::XtermTest;
using program_kit::XtermWindow;
using unit_kit::TemporaryDirectory;

// Windows that run the program itself: under a launcher its own handling
// of the terminal would be tested instead of the program's.
class XtermRun : public XtermTest {
 protected:
  void SetUp() override {
    XtermTest::SetUp();
    if (!IsSkipped() && !ProgramLauncher().empty()) {
      GTEST_SKIP() << "KORVAT_LAUNCHER is set: terminal runs stay native";
    }
  }
  // A window of 80 x 24 that runs the program in the test's directory.
  XtermOptions ProgramWindow() const {
    XtermOptions options;
    options.command = {ProgramPath()};
    options.directory = directory_.path();
    return options;
  }
  TemporaryDirectory directory_;
};

// The screen up to the first point's x prompt, on the keyboard path.
const std::string kUpToFirstX = std::string(kScreenBanner) +
                                "Read data from a file (Y/n)? n\n"
                                "Enter x,y:\n";

// Shell text that shows "`label`: ", reads the next two bytes typed (what
// one key such as Alt+n sends) into the file `file`, waiting at most ten
// seconds for each, and leaves the terminal as it found it.
std::string ReadKeyBytes(const std::string& label, const std::string& file) {
  return "old=$(stty -g)\n"
         "stty raw -echo min 0 time 100\n"
         "printf '" +
         label +
         ": '\n"
         "dd bs=1 count=2 of=" +
         file +
         " 2>/dev/null\n"
         "stty \"$old\"\n"
         "echo\n";
}

TEST_F(XtermRun, KeyboardRunThroughAResize) {
  XtermWindow window(ProgramWindow());
  ASSERT_TRUE(window.WaitForText("Read data from a file (Y/n)?"))
      << window.ScreenText();
  // The key line stands on the last row, outside the scrolling region.
  const std::string keys = KeyLineShown(80);
  window.Key("ctrl+t");
  EXPECT_TRUE(window.WaitUntil([&] { return window.Row(23) == keys; }))
      << window.ScreenText();
  window.Key("ctrl+t");
  EXPECT_TRUE(window.WaitUntil([&] { return window.Row(23).empty(); }))
      << window.ScreenText();
  window.Line("n");
  ASSERT_TRUE(window.WaitForText("x(1) =")) << window.ScreenText();
  window.Text("1");
  ASSERT_TRUE(window.WaitForText("x(1) = 1")) << window.ScreenText();
  // No row is wider than the new width: the screen stays as it was.
  window.Resize(40, 24);
  EXPECT_TRUE(window.WaitUntil([&] {
    return window.Screen() == kUpToFirstX + "x(1) = 1\n";
  })) << window.ScreenText();
  window.Key("Return");
  ASSERT_TRUE(Answer(window, "y(1) =", "3"));
  ASSERT_TRUE(Answer(window, "More data (Y/n)?", ""));
  ASSERT_TRUE(Answer(window, "x(2) =", "2"));
  ASSERT_TRUE(Answer(window, "y(2) =", "5"));
  ASSERT_TRUE(Answer(window, "More data (Y/n)?", "n", 2));
  ASSERT_TRUE(window.WaitForText("[exit ")) << window.ScreenText();
  EXPECT_EQ(window.Screen(), kUpToFirstX +
                                 "x(1) = 1\n"
                                 "y(1) = 3\n"
                                 "More data (Y/n)?\n"
                                 "x(2) = 2\n"
                                 "y(2) = 5\n"
                                 "More data (Y/n)? n\n"
                                 "Number of points read =  2\n"
                                 "intercept =  1\n"
                                 "slope =      2\n"
                                 "[exit 0]\n");
  EXPECT_TRUE(window.SettingsKept());
}

// An answer being typed that is longer than a row of the narrowed window,
// and the width it is narrowed to.
struct LongAnswer {
  int length;
  int narrow;
};

void PrintTo(const LongAnswer& typed, std::ostream* out) {
  *out << typed.length << " characters, narrowed to " << typed.narrow;
}

class XtermLongAnswer : public XtermRun,
                        public ::testing::WithParamInterface<LongAnswer> {};

// `length` digits and blanks, ending with a digit.
std::string DigitsAndBlanks(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += i % 11 == 10 ? ' ' : static_cast<char>('0' + (i % 11 + 1) % 10);
  }
  return text;
}

// The screen with `answer` typed at the first x prompt, `columns` wide:
// the prompt and the answer fill the rows from the prompt's on.
std::string ShownAt(const std::string& answer, int columns) {
  std::string line = "x(1) = " + answer;
  std::string screen = kUpToFirstX;
  for (size_t at = 0; at < line.size(); at += static_cast<size_t>(columns)) {
    std::string row = line.substr(at, static_cast<size_t>(columns));
    row.erase(row.find_last_not_of(' ') + 1);
    screen += row + "\n";
  }
  return screen;
}

// A resize while a long answer is typed shows the rows above it as they
// were and the answer once, whole, from its prompt, for the new width.
TEST_P(XtermLongAnswer, IsShownOnceForTheNewWidth) {
  const LongAnswer& typed = GetParam();
  const std::string answer = DigitsAndBlanks(typed.length);
  XtermWindow window(ProgramWindow());
  ASSERT_TRUE(Answer(window, "Read data from a file (Y/n)?", "n"));
  ASSERT_TRUE(window.WaitForText("x(1) =")) << window.ScreenText();
  window.Text(answer);
  ASSERT_TRUE(window.WaitUntil([&] {
    return window.Screen() == ShownAt(answer, 80);
  })) << window.ScreenText();
  window.Resize(typed.narrow, 24);
  EXPECT_TRUE(window.WaitUntil([&] {
    return window.Screen() == ShownAt(answer, typed.narrow);
  })) << "at "
      << typed.narrow << " columns:\n"
      << window.ScreenText();
  window.Resize(80, 24);
  EXPECT_TRUE(window.WaitUntil([&] {
    return window.Screen() == ShownAt(answer, 80);
  })) << "back at 80 columns:\n"
      << window.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Widths, XtermLongAnswer,
                         ::testing::Values(LongAnswer{60, 40},
                                           LongAnswer{60, 60},
                                           LongAnswer{100, 40},
                                           LongAnswer{100, 60}),
                         [](const ::testing::TestParamInfo<LongAnswer>& shown) {
                           return std::to_string(shown.param.length) +
                                  "CharactersAt" +
                                  std::to_string(shown.param.narrow);
                         });

// Alt with a letter leaves the line as it was, and after the run the key
// sends what it sent before.
TEST_F(XtermRun, AltWithALetterIsRefused) {
  directory_.WriteFile("POINTS.DAT", "0 1\r\n1 0\r\n");
  XtermOptions options = ProgramWindow();
  options.before = ReadKeyBytes("Alt+n before", "alt.before");
  options.after = ReadKeyBytes("Alt+n after", "alt.after");
  XtermWindow window(options);
  ASSERT_TRUE(window.WaitForText("Alt+n before:")) << window.ScreenText();
  window.Key("alt+n");
  ASSERT_TRUE(window.WaitForText("Read data from a file (Y/n)?"))
      << window.ScreenText();
  window.Text("ab");
  window.Key("alt+n");
  window.Text("c");
  window.Key("Return");
  int row = window.WaitForRow("2-column format:");
  EXPECT_EQ(window.Row(row - 1), "Read data from a file (Y/n)? abc")
      << window.ScreenText();
  window.Line("POINTS.DAT");
  ASSERT_TRUE(window.WaitForText("Alt+n after:")) << window.ScreenText();
  window.Key("alt+n");
  ASSERT_TRUE(window.WaitForText("[exit 0]")) << window.ScreenText();
  // The kit's xterm has its default settings: Alt+n sends the character
  // n with the eighth bit set, which is "î" in UTF-8.
  EXPECT_EQ(window.File("alt.before"), "\xc3\xae");
  EXPECT_EQ(window.File("alt.after"), window.File("alt.before"));
  EXPECT_TRUE(window.SettingsKept());
}

// The cursor's shape set before the run is the shape after it, as xterm
// reports it (DECRQSS of DECSCUSR).
TEST_F(XtermRun, CursorShapeIsGivenBack) {
  XtermOptions options = ProgramWindow();
  options.before = "printf '\\033[2 q'\n";  // a steady block
  // The reply is ESC P 1 $ r, the shape, " q", ESC \: ten bytes.
  options.after =
      "old=$(stty -g)\n"
      "stty raw -echo min 0 time 50\n"
      "printf '\\033P$q q\\033\\\\'\n"
      "dd bs=1 count=10 of=cursor.reply 2>/dev/null\n"
      "stty \"$old\"\n";
  XtermWindow window(options);
  ASSERT_TRUE(Answer(window, "Read data from a file (Y/n)?", "n"));
  const TypedPoint points[] = {{"1", "3"}, {"2", "5"}};
  ASSERT_TRUE(AnswerPoints(window, points));
  ASSERT_TRUE(window.WaitForText("[exit 0]")) << window.ScreenText();
  EXPECT_EQ(window.File("cursor.reply"), "\033P1$r2 q\033\\");
}

}  // namespace
}  // namespace korvat
