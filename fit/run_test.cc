// The run's end in one place: what Run::Finish writes and gives back, in
// which order and with which status, and what a signal that ends the run
// gives back. Each end runs in a child process, as it ends the process.
#include "fit/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <string_view>

#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"
#include "datafile/data_file.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/message_table.h"
#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/standard_output.h"
#include "tests/unit_kit/temporary_directory.h"

namespace korvat {
namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

constexpr FailurePoint kHere = AtOffset(0x0412);
constexpr std::string_view kKeyPrompt =
    "\r\nHit any key to return to system\r\n";
constexpr std::string_view kAnswersNote =
    "korvat: standard input: 1 line feed without a carriage return, passed "
    "over: an answer ends only at a carriage return, so the text on either "
    "side of each line feed was one answer (see korvat(1), TYPING ANSWERS)\n";

EndOfRun ErrorEnd(uint8_t number) {
  return EndOfRun{EndOfRun::Kind::kError, number, kHere};
}
const EndOfRun kBreakEnd{EndOfRun::Kind::kBreak, 0, {}};
const EndOfRun kNormalEnd{EndOfRun::Kind::kNormal, 0, {}};
const EndOfRun kStartupEnd{EndOfRun::Kind::kStartupFailure, kOutOfMemory, {}};

// The bytes that a console's echo screen sends on standard output at start
// (the text window of a 24-row screen, whose size a file cannot tell) and
// when it is given back.
std::string TextWindowBytes() {
  StringSink sink;
  VtScreen screen(sink, VtDialect{});
  screen.KeepLastRowOut(24);
  return sink.Take();
}
std::string GivenBackBytes() {
  StringSink sink;
  VtScreen screen(sink, VtDialect{});
  screen.KeepLastRowOut(24);
  sink.Take();
  screen.Restore();
  return sink.Take();
}

// A child's standard output and standard error both go to one file, so
// that the order of the end's text and its notes shows; standard input is
// empty, so that a key prompt cannot wait, or is the file of answers that
// the parent keeps open too, so that the offset the child leaves shows.
class RunDeathTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (answers_ >= 0) close(answers_);
    if (master_ >= 0) close(master_);
  }

  void StartChild() {
    output_.SendHere();
    dup2(STDOUT_FILENO, STDERR_FILENO);
    int input = answers_ >= 0 ? dup(answers_) : open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    close(input);
  }

  // Standard input of the children from now on: `bytes` in a file.
  void GiveAnswers(std::string_view bytes) {
    directory_.WriteFile("answers", bytes);
    answers_ = open((directory_ / "answers").c_str(), O_RDONLY);
    ASSERT_GE(answers_, 0);
  }
  // Where the answers' file offset stands.
  off_t AnswersOffset() const { return lseek(answers_, 0, SEEK_CUR); }

  // A data file of the test's own, and its name as the note gives it.
  std::string DataFile(std::string_view bytes) {
    directory_.WriteFile("points.dat", bytes);
    return directory_ / "points.dat";
  }
  static std::string UpperCase(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(c));
    return name;
  }

  // A pseudo-terminal whose slave side a child opens as its data file; its
  // settings before, for ExpectTerminalAsBefore.
  void OpenTerminal() {
    master_ = unit_kit::OpenPseudoTerminal(slave_);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(tcgetattr(master_, &before_), 0);
    ASSERT_TRUE(before_.c_lflag & ICANON);
  }
  void ExpectTerminalAsBefore() const {
    termios now{};
    ASSERT_EQ(tcgetattr(master_, &now), 0);
    EXPECT_EQ(now.c_iflag, before_.c_iflag);
    EXPECT_EQ(now.c_lflag, before_.c_lflag);
  }

  std::string Output() const { return output_.Bytes(); }

  unit_kit::TemporaryDirectory directory_;
  unit_kit::OutputFile output_;
  int answers_ = -1;
  int master_ = -1;
  std::string slave_;
  termios before_{};
};

// Redirected, every end writes what was printed and not yet sent, then its
// own text, and nothing else; the status is the end's.
TEST_F(RunDeathTest, FinishSendsThePrintedTextThenTheEndsText) {
  struct Case {
    const char* name;
    EndOfRun end;
    int status;
  } cases[] = {
      {"error", ErrorEnd(kFileNotFoundError), 53},
      {"break", kBreakEnd, 130},
      {"normal", kNormalEnd, 0},
      {"start-up failure", kStartupEnd, kOutOfMemory},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          StartChild();
          korvat::Run run(ConsoleFlags{false, false});
          run.console.output.Start();
          run.console.output.PrintText("printed");
          run.Finish(c.end);
        },
        ExitedWithCode(c.status), "");
    EXPECT_EQ(Output(), "printed" + EndText(c.end)) << c.name;
  }
}

// The key prompt follows an error or the break when both standard streams
// are the console, and comes before the console is given back; never after
// a normal end or a start-up failure, nor with either stream redirected.
TEST_F(RunDeathTest, TheKeyPromptOnlyAfterAnErrorOrTheBreakOnTheConsole) {
  struct Case {
    const char* name;
    ConsoleFlags flags;
    EndOfRun end;
    int status;
    bool key_prompt;
  } cases[] = {
      {"error", {true, true}, ErrorEnd(kOverflowError), 6, true},
      {"break", {true, true}, kBreakEnd, 130, true},
      {"normal", {true, true}, kNormalEnd, 0, false},
      {"start-up failure", {true, true}, kStartupEnd, kOutOfMemory, false},
      {"error, input redirected", {false, true}, ErrorEnd(6), 6, false},
      {"error, output redirected", {true, false}, ErrorEnd(6), 6, false},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          StartChild();
          korvat::Run run(c.flags);
          // With standard output redirected and the keyboard the console,
          // the echo would go to the controlling terminal: the console
          // output is not started, and nothing is drawn anywhere.
          if (c.flags.output_is_console) run.console.output.Start();
          run.console.output.PrintText("printed");
          run.Finish(c.end);
        },
        ExitedWithCode(c.status), "");
    std::string expected = "printed" + EndText(c.end);
    if (c.key_prompt) expected += kKeyPrompt;
    if (c.flags.output_is_console) {
      expected = TextWindowBytes() + expected + GivenBackBytes();
    }
    EXPECT_EQ(Output(), expected) << c.name;
  }
}

// The notes come last, after the key prompt and the console given back:
// the data file's, then the answers'.
TEST_F(RunDeathTest, TheNotesComeAfterEverythingElse) {
  std::string data_file = DataFile("1\n2 3\r\n");
  std::string data_note = "korvat: " + UpperCase(data_file) +
                          ": 1 line feed without a carriage return; the "
                          "numbers on either side ran together; the first "
                          "on line 1: \"1\\n2\" (see korvat(1), DATA "
                          "FILES)\n";
  EXPECT_EXIT(
      {
        StartChild();
        korvat::Run run(ConsoleFlags{true, true});
        run.console.output.Start();
        OpenDataFile(run.data_file, data_file, kHere);
        Single x;
        Single y;
        ReadDataItems(run.data_file, {&x, &y}, kHere);
        run.Finish(ErrorEnd(kFileNotFoundError));
      },
      ExitedWithCode(53), "");
  EXPECT_EQ(Output(), TextWindowBytes() + EndText(ErrorEnd(53)) +
                          std::string(kKeyPrompt) + GivenBackBytes() +
                          data_note);

  GiveAnswers("5\n\r7\r");
  EXPECT_EXIT(
      {
        StartChild();
        korvat::Run run(ConsoleFlags{false, false});
        run.console.output.Start();
        Single answer;
        run.console.input.PromptedInput("? ", answer, kHere);
        OpenDataFile(run.data_file, data_file, kHere);
        Single x;
        Single y;
        ReadDataItems(run.data_file, {&x, &y}, kHere);
        run.Finish(kNormalEnd);
      },
      ExitedWithCode(0), "");
  EXPECT_EQ(Output(), "? 5\r\n" + data_note + std::string(kAnswersNote));
}

// What the run holds of the host's is given back at its end: the offset of
// a redirected input file stands just after the last answer used, and a
// terminal read as the data file has its settings back.
TEST_F(RunDeathTest, FinishGivesBackTheInputAndTheDataFilesTerminal) {
  GiveAnswers("5\r7\r");
  KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  OpenTerminal();
  EXPECT_EXIT(
      {
        StartChild();
        korvat::Run run(ConsoleFlags{false, false});
        run.console.output.Start();
        Single answer;
        run.console.input.PromptedInput("? ", answer, kHere);
        OpenDataFile(run.data_file, slave_, kHere);
        run.Finish(ErrorEnd(kInputPastEndOfFileError));
      },
      ExitedWithCode(62), "");
  EXPECT_EQ(Output(), "? 5\r\n" + EndText(ErrorEnd(62)));
  EXPECT_EQ(AnswersOffset(), 2);
  ExpectTerminalAsBefore();
}

// A signal that ends the run gives back what Finish gives back: the
// console's screen, the input file's offset and the data file's terminal;
// the process then ends by the signal.
TEST_F(RunDeathTest, ASignalThatEndsTheRunGivesEverythingBack) {
  GiveAnswers("5\r7\r");
  KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  OpenTerminal();
  EXPECT_EXIT(
      {
        StartChild();
        korvat::Run run(ConsoleFlags{false, true});
        InstallSignalHandlers(run);
        run.console.output.Start();
        Single answer;
        run.console.input.PromptedInput("? ", answer, kHere);
        OpenDataFile(run.data_file, slave_, kHere);
        run.console.output.PrintText("held");  // never sent
        raise(SIGTERM);
      },
      KilledBySignal(SIGTERM), "");
  std::string output = Output();
  EXPECT_TRUE(output.starts_with(TextWindowBytes() + "? ")) << output;
  EXPECT_TRUE(output.ends_with(GivenBackBytes())) << output;
  EXPECT_EQ(output.find("held"), std::string::npos) << output;
  EXPECT_EQ(AnswersOffset(), 2);
  ExpectTerminalAsBefore();
}

}  // namespace
}  // namespace korvat
