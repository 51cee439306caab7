// Whole runs on a real terminal: the program in a tmux pane of 80 x 25,
// driven by typed keys, compared with the screen as a user sees it. Each
// test starts its own tmux server and kills it at the end; every wait has
// a deadline, so a program that hangs fails the test instead of holding it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/program_kit/korvat_pane.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/tmux_pane.h"

namespace korvat {
namespace {

using program_kit::Answer;
using program_kit::AnswerPoints;
using program_kit::kScreenBanner;
using program_kit::PaneOptions;
using program_kit::ProgramLauncher;
using program_kit::ProgramPath;
using program_kit::TmuxPane;
using program_kit::TmuxTest;
using program_kit::TypedPoint;
using unit_kit::TemporaryDirectory;

// The locale of the test and of the tmux client that reads the screen back,
// for as long as it lives; the locale before is put back after.
class LocaleForTest {
 public:
  explicit LocaleForTest(const char* locale) {
    const char* before = std::getenv("LC_ALL");
    if (before != nullptr) before_ = before;
    had_ = before != nullptr;
    setenv("LC_ALL", locale, 1);
  }
  ~LocaleForTest() {
    if (had_) {
      setenv("LC_ALL", before_.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  std::string before_;
  bool had_ = false;
};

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
  const TypedPoint points[] = {{"1", "3"}, {"2", "5"}, {"3", "7"}};
  ASSERT_TRUE(AnswerPoints(pane, points));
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

// A pane with a shell, from which the program is started; the shell's
// prompt is "$ ".
PaneOptions ShellPane(const PaneOptions& program_pane) {
  PaneOptions options = program_pane;
  options.command = {"bash", "--norc", "--noprofile", "-i"};
  options.before = "export PS1='$ '";
  return options;
}

// Whether the row "LEFT" stands on the screen: the shell ran echo LEFT.
bool ShellRanEchoLeft(TmuxPane& pane) {
  return pane.WaitUntil([&] {
    std::vector<std::string> rows = pane.Rows();
    return std::find(rows.begin(), rows.end(), "LEFT") != rows.end();
  });
}

TEST_F(Terminal, PastedRunLeavesTheLineAfterItForTheShell) {
  // The whole run is pasted at the first prompt, with one more line behind
  // it. The program takes only its own answers: the shell gets the last
  // line and runs it.
  TmuxPane pane(ShellPane(ProgramPane()));
  ASSERT_TRUE(pane.WaitForText("$")) << pane.Screen();
  pane.Line(ProgramPath());
  ASSERT_TRUE(pane.WaitForText("Read data from a file (Y/n)?"))
      << pane.Screen();
  pane.Keys(
      "n Enter 1 Enter 3 Enter Enter 2 Enter 5 Enter Enter 3 Enter 7 Enter "
      "n Enter e c h o Space L E F T Enter");
  EXPECT_TRUE(ShellRanEchoLeft(pane)) << pane.ScreenText();
  std::string screen = pane.Screen();
  EXPECT_NE(screen.find("More data (Y/n)? n\n"
                        "Number of points read =  3\n"
                        "intercept =  1\n"
                        "slope =      2\n"
                        "$ echo LEFT\n"
                        "LEFT\n"),
            std::string::npos)
      << screen;
  pane.Line("exit");
  ASSERT_TRUE(pane.WaitForText("[exit 0]")) << pane.Screen();
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(Terminal, KeyPromptTakesOneKeyAndLeavesTheRest) {
  // The key that ends the prompt, with a line pasted right behind it: the
  // prompt takes the key's bytes and no more.
  LocaleForTest locale("C.UTF-8");
  for (std::string key : {"q", "\x1b", "\x1b[D", "\x1b[1;5C", "\x1bOP",
                          "\x1b\x1b[A", "\xc3\xa9"}) {
    SCOPED_TRACE(::testing::PrintToString(key));
    TmuxPane pane(ShellPane(ProgramPane()));
    ASSERT_TRUE(pane.WaitForText("$")) << pane.Screen();
    pane.Line(ProgramPath());
    ASSERT_TRUE(Answer(pane, "Read data from a file (Y/n)?", "n"));
    ASSERT_TRUE(Answer(pane, "x(1) =", "3"));
    ASSERT_TRUE(Answer(pane, "y(1) =", "4"));
    ASSERT_TRUE(Answer(pane, "More data (Y/n)?", "n"));
    ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
        << pane.Screen();
    // Past the pause in which keys do not count yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    if (key == "\x1b") {
      // A lone Esc is known as such once nothing follows it for a while.
      pane.Text(key);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      pane.Text("echo LEFT\r");
    } else {
      pane.Text(key + "echo LEFT\r");
    }
    EXPECT_TRUE(ShellRanEchoLeft(pane)) << pane.ScreenText();
    EXPECT_TRUE(pane.WaitForText("$ echo LEFT\n")) << pane.Screen();
    pane.Line("exit");
    ASSERT_TRUE(pane.WaitForText("[exit 0]")) << pane.Screen();
  }
}

TEST_F(Terminal, Utf8FileNameOpensTheHostFileOfThatName) {
  // Typed on a UTF-8 terminal, éléphant is a name of 8 characters, and so
  // is the host's name, decoded; its 10 bytes would not fit a short name.
  LocaleForTest locale("C.UTF-8");
  directory_.WriteFile("\xc3\xa9l\xc3\xa9phant.dat", "0 1\r\n1 0\r\n");
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(Answer(pane, "Read data from a file (Y/n)?", ""));
  ASSERT_TRUE(Answer(pane, "2-column format:", "\xc3\xa9l\xc3\xa9phant.dat"));
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
  EXPECT_EQ(pane.Screen(), std::string(kScreenBanner) +
                               "Read data from a file (Y/n)?\n"
                               "Filename containing x-y data in 2-column "
                               "format: \xc3\xa9l\xc3\xa9phant.dat\n"
                               "Number of points read =  2\n"
                               "intercept =  1\n"
                               "slope =     -1\n"
                               "[exit 0]\n");
}

TEST_F(Terminal, TypedNameShownWhileAFifoDataFileWaits) {
  // The answers are typed in one burst; the data file is a FIFO whose
  // writer has not written yet. The name and everything before it are on
  // the screen while the read waits, and stay there when the program is
  // ended then.
  const std::string waiting = std::string(kScreenBanner) +
                              "Read data from a file (Y/n)?\n"
                              "Filename containing x-y data in 2-column "
                              "format: pts.dat\n";
  for (bool terminate : {false, true}) {
    SCOPED_TRACE(terminate ? "ended by SIGTERM" : "data written");
    TemporaryDirectory directory;
    PaneOptions options = ProgramPane();
    options.directory = directory.path();
    // The shell holds the FIFO open for writing, so that the program's
    // reads wait for data instead of finding its end.
    options.before = "mkfifo PTS.DAT && exec 3<>PTS.DAT";
    options.redirect = "< /dev/tty & echo $! > pid; wait $!";
    TmuxPane pane(options);
    ASSERT_TRUE(pane.WaitForText("Read data from a file (Y/n)?"))
        << pane.Screen();
    pane.Keys("Enter p t s . d a t Enter");
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Screen() == waiting; }))
        << pane.ScreenText();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pane.Screen(), waiting);  // and the program still waits
    if (terminate) {
      pid_t pid = static_cast<pid_t>(std::atoi(pane.File("pid").c_str()));
      ASSERT_GT(pid, 0);
      kill(pid, SIGTERM);
      ASSERT_TRUE(pane.WaitForText("[exit 143]")) << pane.Screen();
      // Only what the shell says of the signal may follow.
      EXPECT_EQ(pane.Screen().substr(0, waiting.size()), waiting);
    } else {
      // The end mark ends the data while the writer still holds the FIFO.
      int fifo = open((directory / "PTS.DAT").c_str(), O_WRONLY);
      ASSERT_GE(fifo, 0);
      const std::string data = "0 1\r\n1 0\r\n\x1a";
      EXPECT_EQ(write(fifo, data.data(), data.size()),
                static_cast<ssize_t>(data.size()));
      close(fifo);
      ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.Screen();
      EXPECT_EQ(pane.Screen(), waiting +
                                   "Number of points read =  2\n"
                                   "intercept =  1\n"
                                   "slope =     -1\n"
                                   "[exit 0]\n");
    }
    EXPECT_TRUE(pane.SettingsKept());
  }
}

// A signal that ends the run while the cursor stands inside the typed
// answer: the answer stays whole on its rows, and what the shell writes
// next stands below it.
TEST_F(Terminal, AnEndBySignalMovesPastTheTypedText) {
  struct Case {
    int signal_number;
    size_t length;  // of the answer typed
    const char* status;
    const char* shell_says;  // of the signal, and then the status
  };
  for (Case end :
       {Case{SIGHUP, 5, "[exit 129]", "Hangup\n[exit 129]"},
        Case{SIGTERM, 5, "[exit 143]", "Terminated\n[exit 143]"},
        Case{SIGTERM, 230, "[exit 143]", "Terminated\n[exit 143]"}}) {
    SCOPED_TRACE(std::string(strsignal(end.signal_number)) + ", " +
                 std::to_string(end.length) + " characters");
    PaneOptions options = ProgramPane();
    options.redirect = "< /dev/tty & echo $! > pid; wait $!";
    TmuxPane pane(options);
    ASSERT_TRUE(Answer(pane, "(Y/n)?", "n"));
    ASSERT_TRUE(pane.WaitForText("x(1) =")) << pane.ScreenText();
    std::string answer;
    for (size_t i = 0; i < end.length; ++i) {
      answer += static_cast<char>('1' + i % 9);
    }
    pane.Text(answer);
    // The answer in rows of 80, after the prompt.
    std::string rows = "x(1) = " + answer;
    std::string shown;
    for (size_t at = 0; at < rows.size(); at += 80) {
      shown += rows.substr(at, 80) + "\n";
    }
    ASSERT_TRUE(pane.WaitForText(shown)) << pane.ScreenText();
    pane.Keys("Home");
    ASSERT_TRUE(pane.CursorAt(7, 7)) << pane.ScreenText();
    pid_t pid = static_cast<pid_t>(std::atoi(pane.File("pid").c_str()));
    ASSERT_GT(pid, 0);
    kill(pid, end.signal_number);
    ASSERT_TRUE(pane.WaitForText(end.status)) << pane.ScreenText();
    EXPECT_EQ(pane.Screen(), std::string(kScreenBanner) +
                                 "Read data from a file (Y/n)? n\n"
                                 "Enter x,y:\n" +
                                 shown + end.shell_says + "\n");
    EXPECT_TRUE(pane.SettingsKept());
  }
}

// Standard output redirected in a session without a controlling terminal
// (setsid), the keys from the terminal of standard input and standard
// error: the typed answers are echoed there, with their line ends, while
// the dialogue goes to the file.
TEST_F(Terminal, EchoOnTheKeyboardsTerminalWithoutAControllingOne) {
  PaneOptions options = ProgramPane();
  options.command.insert(options.command.begin(), {"setsid", "-w"});
  options.redirect = "> out.txt";
  TmuxPane pane(options);
  // The question is written before the keyboard is read, in its raw mode.
  ASSERT_TRUE(pane.WaitUntil([&] {
    return pane.File("out.txt").ends_with(program_kit::kSourcePrompt);
  })) << pane.File("out.txt");
  pane.Text("ab");
  EXPECT_TRUE(pane.WaitForText("ab")) << pane.ScreenText();
  pane.Keys("BSpace BSpace Enter");
  pane.Line("none");
  ASSERT_TRUE(pane.WaitForText("[exit 53]")) << pane.ScreenText();
  EXPECT_EQ(pane.Screen(), "\nnone\n[exit 53]\n");
  EXPECT_EQ(pane.File("out.txt"),
            program_kit::FileDialogue("none") +
                program_kit::Report("File not found", "1C4F:06CF"));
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
}  // namespace korvat
