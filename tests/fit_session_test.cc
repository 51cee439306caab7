// Whole runs on a pseudo-terminal of the test's own, across what a terminal
// session does to a program besides typing: keys that arrive in one burst
// across the end of an answer, and the job stopped and continued by the
// shell's job control. The terminal's settings must come back as they were.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/program_run.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/temporary_directory.h"

namespace korvat {
namespace {

using program_kit::kFilePrompt;
using program_kit::kSourcePrompt;
using program_kit::ProgramLauncher;
using program_kit::ProgramOptions;
using program_kit::ProgramRun;
using program_kit::RunOptions;
using program_kit::SessionLeader;
using program_kit::TerminalRun;
using unit_kit::TemporaryDirectory;

const std::string kKeyPrompt = "Hit any key to return to system";

// How long a wait for the screen lasts at most, in milliseconds: generous,
// since a loaded machine may be slow to run the program; a wait that finds
// what it waits for ends at once.
constexpr int kWaitLimit = 30'000;

// Runs on the program's own terminal: under a launcher its handling of the
// terminal would be tested instead of the program's.
class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ProgramLauncher().empty()) {
      GTEST_SKIP() << "KORVAT_LAUNCHER is set: terminal runs stay native";
    }
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
    directory_.WriteFile("ABCD", "1 3\r\n2 5\r\n3 7\r\n");
  }

  RunOptions Options() const {
    RunOptions options = ProgramOptions("", directory_.path());
    options.environment = {"TERM=xterm"};
    options.timeout_seconds = 90;
    return options;
  }

  // Ends a run that may wait at the key prompt, and gives its end. The
  // prompt discards the keys of its first 200 ms, which a loaded machine
  // may stretch: a key is typed again until the run ends.
  static ProgramRun Finish(TerminalRun& terminal) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool prompted = false;
    while (!terminal.Ended() && std::chrono::steady_clock::now() < until) {
      if (!prompted) {
        prompted = terminal.WaitForKeyWait(kKeyPrompt, 20);
        continue;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      terminal.Type("x");
    }
    return terminal.Wait();
  }

  TemporaryDirectory directory_;
};

TEST_F(Session, KeysTypedAcrossTheEndOfAnAnswerAreKeptRaw) {
  // Enter for the first question and the whole name after it, with a line
  // feed inside it (Ctrl-J: no effect), in one write: none of it may be
  // taken by the terminal's own line editing between the two answers. A
  // cooked terminal would make the CR after "cd" a line feed, and the line
  // feed an Enter, so that the name read would be "ab".
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TerminalRun terminal(Options());
    ASSERT_TRUE(terminal.WaitForKeyWait(kSourcePrompt, kWaitLimit));
    terminal.Type("\rab\ncd\r");
    ProgramRun run = Finish(terminal);
    // ABCD is the only file: its fit is the name read.
    EXPECT_EQ(run.exit_status, 0) << ::testing::PrintToString(run.output);
    EXPECT_NE(run.output.find("Number of points read =  3"), std::string::npos);
    EXPECT_TRUE(terminal.SettingsKept());
  }
}

TEST_F(Session, AStopGivesTheTerminalBackAndTheContinuationTakesItAgain) {
  // The program as a job of a shell with job control, stopped while "ab"
  // is typed after the first question, with the key line shown: the
  // terminal is as it was before the run while the job is stopped.
  // Continued, it is raw again, the row and then the key line are drawn
  // again, and the line goes on being edited: Backspace twice and n make
  // the answer n, which Enter ends.
  TerminalRun terminal(Options(), SessionLeader::kJobShell);
  ASSERT_TRUE(terminal.WaitForKeyWait(kSourcePrompt, kWaitLimit));
  terminal.Type(
      "\x14"
      "ab");  // the key line on, and two characters
  ASSERT_TRUE(terminal.WaitForKeyWait("ab", kWaitLimit));
  terminal.SignalForeground(SIGTSTP);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!terminal.ForegroundStopped() &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(terminal.ForegroundStopped());
  EXPECT_TRUE(terminal.SettingsKept()) << "the terminal was left raw";
  size_t before_continue = terminal.screen().size();
  terminal.SignalForeground(SIGCONT);
  // The row again: the question and the typed text after it.
  ASSERT_TRUE(terminal.WaitForKeyWait(kSourcePrompt, kWaitLimit));
  size_t redrawn = terminal.screen().rfind(kSourcePrompt + "ab");
  EXPECT_NE(redrawn, std::string::npos);
  EXPECT_GT(redrawn, before_continue);
  // The key line again, after the row.
  EXPECT_TRUE(terminal.WaitForKeyWait("9       10", kWaitLimit));
  EXPECT_GT(terminal.screen().rfind("9       10"), redrawn);
  // xterm's Alt mode was given back for the stop, and taken again after.
  const std::string& shown = terminal.screen();
  const std::string alt_taken = "\x1b[?1036s\x1b[?1036h";
  size_t alt_given_back = shown.find("\x1b[?1036r", shown.find(alt_taken));
  ASSERT_NE(alt_given_back, std::string::npos)
      << ::testing::PrintToString(shown);
  EXPECT_NE(shown.find(alt_taken, alt_given_back), std::string::npos)
      << ::testing::PrintToString(shown);
  terminal.Type("\x7f\x7fn\r");
  ASSERT_TRUE(terminal.WaitForKeyWait("Enter x,y:", kWaitLimit))
      << ::testing::PrintToString(terminal.screen());
  terminal.Type("1\r3\r\r2\r5\rn\r");
  ProgramRun run = Finish(terminal);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("slope =      2"), std::string::npos)
      << ::testing::PrintToString(run.output);
  EXPECT_TRUE(terminal.SettingsKept());
}

TEST_F(Session, CtrlCEndsAWaitForAFifosWriter) {
  // The data file is a FIFO that no writer opens: the run waits for one,
  // with the terminal's own settings back, so that Ctrl-C is the interrupt
  // signal again and ends the run, the terminal given back.
  ASSERT_EQ(mkfifo((directory_ / "FIFO").c_str(), 0644), 0);
  TerminalRun terminal(Options());
  ASSERT_TRUE(terminal.WaitForKeyWait(kSourcePrompt, kWaitLimit));
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForKeyWait(kFilePrompt, kWaitLimit));
  terminal.Type("fifo\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(terminal.Ended()) << "the run did not wait for a writer";
  terminal.Type("\x03");
  ProgramRun run = Finish(terminal);
  EXPECT_EQ(run.signal, SIGINT) << ::testing::PrintToString(run.output);
  EXPECT_TRUE(terminal.SettingsKept());
}

TEST_F(Session, CtrlCEndsTheReadOfTheProgramsOwnTerminal) {
  // The data file is the program's own terminal, read with nothing
  // translated and without echo. Ctrl-C alone is still the interrupt key
  // there, and ends the run as SIGINT does, the terminal given back.
  TerminalRun terminal(Options());
  ASSERT_TRUE(terminal.WaitForKeyWait(kSourcePrompt, kWaitLimit));
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForKeyWait(kFilePrompt, kWaitLimit));
  terminal.Type("/dev/tty\r");
  // The data file's raw mode, with the interrupt key on.
  ASSERT_TRUE(terminal.WaitForLocalModes(ISIG, ICANON | ECHO, kWaitLimit))
      << ::testing::PrintToString(terminal.screen());
  terminal.Type("1 3\r2 5\r\x03");
  ProgramRun run = Finish(terminal);
  EXPECT_EQ(run.signal, SIGINT) << ::testing::PrintToString(run.output);
  EXPECT_TRUE(terminal.SettingsKept());
}

}  // namespace
}  // namespace korvat
