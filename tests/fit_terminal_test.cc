// Whole runs on a real terminal: the program in a tmux pane of 80 x 25,
// driven by typed keys, compared with the screen as a user sees it. Each
// test starts its own tmux server and kills it at the end; every wait has
// a deadline, so a program that hangs fails the test instead of holding it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/support/korvat_program.h"
#include "tests/support/tmux_pane.h"

namespace korvat::test_support {
namespace {

// The banner as the screen shows it: no blanks at the ends of its rows.
const char kScreenBanner[] =
    "************************************\n"
    "Find the least squares linear fit***\n"
    "  y = a + b*x\n"
    "************************************\n"
    "\n";

// Waits until `prompt` stands on the screen `times` times, then types
// `answer` and Enter.
::testing::AssertionResult Answer(TmuxPane& pane, const std::string& prompt,
                                  const std::string& answer, int times = 1) {
  if (!pane.WaitForText(prompt, times)) {
    return ::testing::AssertionFailure() << "never shown: " << prompt << "\n"
                                         << pane.Screen();
  }
  pane.Line(answer);
  return ::testing::AssertionSuccess();
}

// Panes that run the program itself: under a launcher its own handling of
// the terminal would be tested instead of the program's.
class ProgramTerminalTest : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (!IsSkipped() && !ProgramLauncher().empty()) {
      GTEST_SKIP() << "KORVAT_LAUNCHER is set: terminal runs stay native";
    }
  }
};

class Terminal : public ProgramTerminalTest {
 protected:
  // A pane of 80 x 25 that runs the program in the test's directory.
  PaneOptions ProgramPane() const {
    PaneOptions options;
    options.command = {ProgramPath()};
    options.directory = directory_.path();
    options.rows = 25;
    return options;
  }
  TemporaryDirectory directory_;
};

TEST_F(Terminal, KeyboardRun) {
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(Answer(pane, "Read data from a file (Y/n)?", "n"));
  const char* const points[][2] = {{"1", "3"}, {"2", "5"}, {"3", "7"}};
  for (int i = 0; i < 3; ++i) {
    std::string index = std::to_string(i + 1);
    ASSERT_TRUE(Answer(pane, "x(" + index + ") =", points[i][0]));
    ASSERT_TRUE(Answer(pane, "y(" + index + ") =", points[i][1]));
    ASSERT_TRUE(Answer(pane, "More data (Y/n)?", i == 2 ? "n" : "", i + 1));
  }
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
  EXPECT_EQ(pane.Screen(), std::string(kScreenBanner) +
                               "Read data from a file (Y/n)? n\n"
                               "Enter x,y:\n"
                               "x(1) = 1\n"
                               "y(1) = 3\n"
                               "More data (Y/n)?\n"
                               "x(2) = 2\n"
                               "y(2) = 5\n"
                               "More data (Y/n)?\n"
                               "x(3) = 3\n"
                               "y(3) = 7\n"
                               "More data (Y/n)? n\n"
                               "Number of points read =  3\n"
                               "intercept =  1\n"
                               "slope =      2\n"
                               "[exit 0]\n");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(Terminal, FileRun) {
  directory_.WriteFile("POINTS.DAT", "0 1\r\n1 0\r\n");
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(Answer(pane, "Read data from a file (Y/n)?", ""));
  ASSERT_TRUE(Answer(pane, "2-column format:", "POINTS.DAT"));
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
  EXPECT_EQ(pane.Screen(),
            std::string(kScreenBanner) +
                "Read data from a file (Y/n)?\n"
                "Filename containing x-y data in 2-column format: POINTS.DAT\n"
                "Number of points read =  2\n"
                "intercept =  1\n"
                "slope =     -1\n"
                "[exit 0]\n");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(Terminal, ErrorAwaitsOneKeyAndDiscardsKeysTypedAhead) {
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(Answer(pane, "Read data from a file (Y/n)?", "n"));
  ASSERT_TRUE(Answer(pane, "x(1) =", "3"));
  ASSERT_TRUE(Answer(pane, "y(1) =", "4"));
  ASSERT_TRUE(pane.WaitForText("More data (Y/n)?")) << pane.Screen();
  // The last answer and, right behind it, keys typed before the key prompt
  // shows: they must not end the wait.
  pane.Keys("n Enter x y z");
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
      << pane.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::string waiting =
      std::string(kScreenBanner) +
      "Read data from a file (Y/n)? n\n"
      "Enter x,y:\n"
      "x(1) = 3\n"
      "y(1) = 4\n"
      "More data (Y/n)? n\n"
      "Number of points read =  1\n"
      "\n"
      "Overflow in module KORVAT   at address 1C4F:07CA\n"
      "\n"
      "Hit any key to return to system\n";
  EXPECT_EQ(pane.Screen(), waiting);
  pane.Text("q");
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
  EXPECT_EQ(pane.Screen(), waiting + "[exit 6]\n");
  EXPECT_TRUE(pane.SettingsKept());
}

// --- Every end of a run on the terminal and the status the shell sees.
// With both streams on the terminal an error report or the break is
// followed by the key prompt, and the status comes after the key; with the
// output in a file the report goes there and nothing waits for a key.

struct TerminalEnd {
  const char* name;
  // Typed after each question in turn; " C-c" at the end is the break key.
  std::vector<std::string> answers;
  std::string last;  // the output the run ends with
  int status;
};

void PrintTo(const TerminalEnd& end, std::ostream* os) { *os << end.name; }

const char* const kQuestions[] = {"Read data from a file (Y/n)? ",
                                  "Filename containing x-y data in 2-column "
                                  "format: "};

const TerminalEnd kTerminalEnds[] = {
    {"Fit", {"", "POINTS.DAT"}, "slope =     -1", 0},
    {"FileNotFound",
     {"", "MISSING.DAT"},
     "File not found in module KORVAT   at address 1C4F:06CF",
     53},
    {"PathNotFound",
     {"", "NODIR/P.DAT"},
     "Path not found in module KORVAT   at address 1C4F:06CF",
     76},
    {"InputPastEndOfFile",
     {"", "PAST.DAT"},
     "Input past end of file in module KORVAT   at address 1C4F:06F1",
     62},
    {"BreakAtTheFirstQuestion", {" C-c"}, "*Break*", 130},
    {"BreakWhileANameIsTyped", {"", "POI C-c"}, "*Break*", 130},
};

class TerminalEnds
    : public ProgramTerminalTest,
      public ::testing::WithParamInterface<std::tuple<TerminalEnd, bool>> {};

TEST_P(TerminalEnds, StatusAfterTheKeyPromptOrAtOnce) {
  const TerminalEnd& end = std::get<0>(GetParam());
  const bool output_to_file = std::get<1>(GetParam());
  TemporaryDirectory directory;
  directory.WriteFile("POINTS.DAT", "0 1\r\n1 0\r\n");
  directory.WriteFile("PAST.DAT", "1 3\r\n2 5\r\n\r\n");
  PaneOptions options;
  options.command = {ProgramPath()};
  options.directory = directory.path();
  if (output_to_file) options.redirect = "> out.txt";
  TmuxPane pane(options);
  // What the program has written: on the screen, or in the file.
  auto output = [&] {
    return output_to_file ? pane.File("out.txt") : pane.Screen();
  };
  auto shows = [&](const std::string& text) {
    return pane.WaitUntil(
        [&] { return output().find(text) != std::string::npos; });
  };
  for (size_t i = 0; i < end.answers.size(); ++i) {
    std::string question = kQuestions[i];
    // The screen shows no blank at the end of a row.
    if (!output_to_file) question.pop_back();
    ASSERT_TRUE(shows(question)) << output();
    const std::string& answer = end.answers[i];
    if (answer.ends_with(" C-c")) {
      pane.Text(answer.substr(0, answer.size() - 4));
      pane.Keys("C-c");
    } else {
      pane.Line(answer);
    }
  }
  ASSERT_TRUE(shows(end.last)) << output();
  const std::string exit = "[exit " + std::to_string(end.status) + "]";
  if (end.status != 0 && !output_to_file) {
    ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
        << pane.Screen();
    // Keys typed during the prompt's short pause would be discarded; the
    // run must still be waiting after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(pane.Screen().find("[exit "), std::string::npos)
        << "ended without a key";
    pane.Text("q");
  }
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
  EXPECT_NE(pane.Screen().find(exit), std::string::npos) << pane.Screen();
  bool prompted =
      (pane.Screen() + output()).find("Hit any key") != std::string::npos;
  EXPECT_EQ(prompted, end.status != 0 && !output_to_file) << pane.Screen();
  if (output_to_file) {
    // The file ends with the report, the break or the results.
    std::string written = pane.File("out.txt");
    EXPECT_TRUE(written.ends_with(end.last) ||
                written.ends_with(end.last + " \r\n") ||
                written.ends_with(end.last + "\r\n"))
        << ::testing::PrintToString(written);
  }
  EXPECT_TRUE(pane.SettingsKept());
}

INSTANTIATE_TEST_SUITE_P(Ends, TerminalEnds,
                         ::testing::Combine(::testing::ValuesIn(kTerminalEnds),
                                            ::testing::Bool()),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) +
                                  (std::get<1>(test.param) ? "OutputInAFile"
                                                           : "OnTheTerminal");
                         });

}  // namespace
}  // namespace korvat::test_support
