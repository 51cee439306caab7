// The program as a job of an interactive shell with job control, in a tmux
// pane: stopped by signals it did not ask for, continued in the background
// and in the foreground, resized while it was stopped, and stopped at the
// key prompt. Signals come from the test, as from another pane.

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/program_kit/korvat_pane.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/tmux_pane.h"
#include "tests/unit_kit/temporary_directory.h"

namespace korvat {
namespace {

using program_kit::KeyLineShown;
using program_kit::kSourcePrompt;
using program_kit::PaneOptions;
using program_kit::ProgramLauncher;
using program_kit::ProgramPath;
using program_kit::TmuxPane;
using program_kit::TmuxTest;
using unit_kit::TemporaryDirectory;

// The fields of /proc/PID/stat after the command's name: the state, the
// parent, the process group, the session, the terminal and the terminal's
// foreground group, and more; empty when there is no such process.
std::vector<std::string> ProcessFields(pid_t pid) {
  std::string stat =
      unit_kit::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  size_t name_end = stat.rfind(')');
  std::vector<std::string> fields;
  if (name_end == std::string::npos) return fields;
  std::stringstream words(stat.substr(name_end + 1));
  for (std::string word; words >> word;) fields.push_back(word);
  return fields;
}

// The state of process `pid`: 'S' while it sleeps in a wait, 'T' while it
// is stopped; 0 when there is no such process.
char ProcessState(pid_t pid) {
  std::vector<std::string> fields = ProcessFields(pid);
  return fields.empty() ? '\0' : fields[0][0];
}

// Whether the process group of `pid` is its terminal's foreground group.
bool InForeground(pid_t pid) {
  std::vector<std::string> fields = ProcessFields(pid);
  return fields.size() > 5 && fields[2] == fields[5];
}

// An interactive bash in the pane, with job control and its notices of a
// job's stop shown at once; its prompt shows the last status. The program
// is started from it as a job, its process id noted in the file "pid".
class JobControl : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    if (!ProgramLauncher().empty()) {
      GTEST_SKIP() << "KORVAT_LAUNCHER is set: terminal runs stay native";
    }
  }

  PaneOptions Shell(int columns = 80, int rows = 24) const {
    PaneOptions options;
    options.command = {"bash", "--norc", "--noprofile", "-i", "-o", "notify"};
    options.directory = directory_.path();
    options.columns = columns;
    options.rows = rows;
    options.before = "PS1='[$?]$ '; export PS1";
    return options;
  }

  // Starts the program as the shell's foreground job; its process id, or
  // 0 when it did not start.
  static pid_t StartProgram(TmuxPane& pane) {
    if (!pane.WaitForText("[0]$")) return 0;
    pane.Line("sh -c 'echo $$ > pid; exec " + ProgramPath() + "'");
    if (!pane.WaitForText("(Y/n)?")) return 0;
    return static_cast<pid_t>(std::atoi(pane.File("pid").c_str()));
  }

  // Starts the program and types `text` at its first question; the
  // program's process id, or 0 (and a test failure) when that failed.
  static pid_t StartAndType(TmuxPane& pane, const std::string& text) {
    pid_t pid = StartProgram(pane);
    EXPECT_GT(pid, 0) << pane.ScreenText();
    if (pid <= 0) return 0;
    pane.Text(text);
    if (!pane.WaitForText(kSourcePrompt + text)) {
      ADD_FAILURE() << pane.ScreenText();
      return 0;
    }
    return pid;
  }

  // `fg` on the job stopped while "ab" was typed: the row is drawn again,
  // and the line is edited on in raw mode: Backspace twice and n make the
  // answer n, which Enter accepts. The run is then ended by SIGTERM.
  static void ContinueAndAnswer(TmuxPane& pane, pid_t pid) {
    pane.Line("fg");
    ASSERT_TRUE(pane.WaitForText(kSourcePrompt + "ab", 2)) << pane.ScreenText();
    pane.Keys("BSpace BSpace");
    pane.Text("n");
    pane.Keys("Enter");
    EXPECT_TRUE(pane.WaitForText("Enter x,y:")) << pane.ScreenText();
    EndBySigterm(pane, pid);
  }

  // Ends the run by SIGTERM; the shell shows its status.
  static void EndBySigterm(TmuxPane& pane, pid_t pid) {
    kill(pid, SIGTERM);
    EXPECT_TRUE(pane.WaitForText("[143]$")) << pane.ScreenText();
  }

  TemporaryDirectory directory_;
};

// A stop that the program never sees, by SIGSTOP or by the terminal's own
// stop signals, and `fg`: the row is drawn again, and the terminal is the
// editor's again, so that Backspace edits and Enter accepts the answer.
TEST_F(JobControl, AStopTheProgramDidNotAskForEndsInRawMode) {
  for (int signal_number : {SIGSTOP, SIGTTIN, SIGTTOU}) {
    SCOPED_TRACE(strsignal(signal_number));
    TmuxPane pane(Shell());
    pid_t pid = StartAndType(pane, "ab");
    ASSERT_GT(pid, 0);
    kill(pid, signal_number);
    ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.ScreenText();
    ContinueAndAnswer(pane, pid);
  }
}

// Stopped, then continued from outside: the job runs in the background,
// where it draws nothing and leaves the terminal's settings to the shell.
// Continued in the foreground by `fg`, it takes the terminal again.
TEST_F(JobControl, AJobContinuedInTheBackgroundLeavesTheTerminalAlone) {
  TmuxPane pane(Shell());
  pid_t pid = StartAndType(pane, "ab");
  ASSERT_GT(pid, 0);
  kill(pid, SIGSTOP);
  ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.ScreenText();
  // The shell has the terminal again: the job is a background one now.
  ASSERT_TRUE(pane.WaitUntil([&] { return !InForeground(pid); }));
  kill(pid, SIGCONT);
  // Continued, it waits for a key again.
  ASSERT_TRUE(pane.WaitUntil([&] { return ProcessState(pid) == 'S'; }))
      << ProcessState(pid);
  // The shell's own line editing works: the terminal is not raw.
  pane.Line("echo shell''s");
  ASSERT_TRUE(pane.WaitForText("shells")) << pane.ScreenText();
  EXPECT_EQ(program_kit::Occurrences(pane.Screen(), "(Y/n)?"), 1)
      << pane.ScreenText();
  ContinueAndAnswer(pane, pid);
}

// Resized while stopped, when no resize reaches the program: `fg` lays the
// line and the key line out for the new size, on its last row, and the
// cursor stays in the line.
TEST_F(JobControl, TheSizeIsReadAgainAtTheContinuation) {
  struct Size {
    int columns;
    int rows;
  };
  for (Size size : {Size{40, 10}, Size{120, 30}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" +
                 std::to_string(size.rows));
    TmuxPane pane(Shell());
    pid_t pid = StartProgram(pane);
    ASSERT_GT(pid, 0) << pane.ScreenText();
    pane.Keys("C-t");
    pane.Text("12345");
    ASSERT_TRUE(pane.WaitForText(kSourcePrompt + "12345")) << pane.ScreenText();
    kill(pid, SIGTSTP);
    ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.ScreenText();
    pane.Resize(size.columns, size.rows);
    pane.Line("fg");
    int last = size.rows - 1;
    EXPECT_TRUE(pane.WaitUntil([&] {
      return pane.Row(last) == KeyLineShown(size.columns);
    })) << pane.ScreenText();
    pane.Text("6");
    EXPECT_TRUE(pane.WaitForText("12345" + std::string("6")))
        << pane.ScreenText();
    EXPECT_EQ(pane.Row(last), KeyLineShown(size.columns)) << pane.ScreenText();
    EXPECT_LT(pane.Cursor().second, last) << pane.ScreenText();
    EndBySigterm(pane, pid);
  }
}

// Stopped with the cursor at the start of a long answer: the stop moves
// past the answer, so that the shell's notice stands below its rows, and
// `fg` draws the question and the answer again on the rows after the
// shell's, the cursor where it was.
TEST_F(JobControl, AStopMovesPastTheTypedText) {
  TmuxPane pane(Shell());
  pid_t pid = StartProgram(pane);
  ASSERT_GT(pid, 0) << pane.ScreenText();
  const std::string answer(230, 'a');
  pane.Text(answer);
  std::string rows = kSourcePrompt + answer;
  std::string shown;
  for (size_t at = 0; at < rows.size(); at += 80) {
    shown += rows.substr(at, 80) + "\n";
  }
  ASSERT_TRUE(pane.WaitForText(shown)) << pane.ScreenText();
  pane.Keys("Home");
  ASSERT_TRUE(pane.CursorAt(29, 6)) << pane.ScreenText();
  kill(pid, SIGTSTP);
  ASSERT_TRUE(pane.WaitForText(shown + "[1]+  Stopped")) << pane.ScreenText();
  pane.Line("fg");
  ASSERT_TRUE(pane.WaitForText(shown, 2)) << pane.ScreenText();
  // The cursor is on the answer's first character again: erased from
  // there to the end (Ctrl-E), the answer is the n typed then.
  pane.Keys("C-e");
  pane.Text("n");
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitForText("Enter x,y:")) << pane.ScreenText();
  EndBySigterm(pane, pid);
}

// Stopped at "Hit any key to return to system", by SIGTSTP or by a stop it
// did not ask for: `fg` draws the prompt again, and one key ends the run.
TEST_F(JobControl, TheKeyPromptIsDrawnAgainAfterFg) {
  const std::string prompt = "Hit any key to return to system";
  for (int signal_number : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(strsignal(signal_number));
    TmuxPane pane(Shell());
    pid_t pid = StartProgram(pane);
    ASSERT_GT(pid, 0) << pane.ScreenText();
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForText("format:")) << pane.ScreenText();
    pane.Line("none");
    ASSERT_TRUE(pane.WaitForText(prompt)) << pane.ScreenText();
    kill(pid, signal_number);
    ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.ScreenText();
    pane.Line("fg");
    ASSERT_TRUE(pane.WaitForText(prompt, 2)) << pane.ScreenText();
    pane.Text("x");
    EXPECT_TRUE(pane.WaitForText("[53]$")) << pane.ScreenText();
  }
}

// Stopped at the key prompt with the key line on: `fg` draws the key line
// again on the last row, below the prompt drawn again, and one key ends the
// run and clears it.
TEST_F(JobControl, TheKeyLineIsDrawnAgainAtTheKeyPromptAfterFg) {
  const std::string prompt = "Hit any key to return to system";
  TmuxPane pane(Shell());
  pid_t pid = StartProgram(pane);
  ASSERT_GT(pid, 0) << pane.ScreenText();
  pane.Keys("C-t Enter");
  ASSERT_TRUE(pane.WaitForText("format:")) << pane.ScreenText();
  pane.Line("none");
  ASSERT_TRUE(pane.WaitForText(prompt)) << pane.ScreenText();
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == KeyLineShown(80); }))
      << pane.ScreenText();
  kill(pid, SIGTSTP);
  ASSERT_TRUE(pane.WaitForText("Stopped")) << pane.ScreenText();
  EXPECT_EQ(pane.Row(23), "") << pane.ScreenText();  // given back meanwhile
  pane.Line("fg");
  ASSERT_TRUE(pane.WaitForText(prompt, 2)) << pane.ScreenText();
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == KeyLineShown(80); }))
      << pane.ScreenText();
  EXPECT_EQ(pane.Row(pane.Cursor().second), prompt) << pane.ScreenText();
  pane.Text("x");
  EXPECT_TRUE(pane.WaitForText("[53]$")) << pane.ScreenText();
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }))
      << pane.ScreenText();
}

}  // namespace
}  // namespace korvat
