// Prompted input from the keyboard of a terminal of the test's own: the
// answers assigned to their targets, a line that does not fit asked for
// again, the beeps, the break and the end of the keys.
#include "console/input/prompted_input.h"

#include <gtest/gtest.h>

#include <string>

#include "console/output/output.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "tests/unit_kit/sink_terminal.h"

namespace korvat {
namespace {

constexpr FailurePoint kHere = AtOffset(0x0300);
constexpr char kBreakKey = 3;    // Ctrl-C
constexpr char kRefusedKey = 7;  // Ctrl-G, which beeps

// The keyboard is the console; standard output is redirected, so that each
// accepted line is written to it once, and there is no echo screen.
class PromptedInputTest : public ::testing::Test {
 protected:
  unit_kit::SinkTerminal terminal_{ConsoleFlags{true, false}};
  ConsoleOutput output_{terminal_.terminal};
  ConsoleInput input_{output_};
};

TEST_F(PromptedInputTest, EachAnswerGoesToItsTarget) {
  terminal_.keys.Type(
      "  12.5 \r"
      "Pts.dat \r"
      "1, -2\r");
  Single number;
  std::string name;
  input_.PromptedInput("? ", number, kHere);
  input_.PromptedInput("Name: ", name, kHere);
  Single x, y;
  InputTarget both[] = {&x, &y};
  input_.PromptedInput("x, y ", both, kHere);
  EXPECT_EQ(number.value(), 12.5f);
  EXPECT_EQ(name, "Pts.dat");
  EXPECT_EQ(x.value(), 1.0f);
  EXPECT_EQ(y.value(), -2.0f);
  output_.Flush();
  EXPECT_EQ(terminal_.Take(), "?   12.5 \r\nName: Pts.dat \r\nx, y 1, -2\r\n");
  EXPECT_EQ(terminal_.keys.left(), 0u);
}

// A line that does not fit is asked for again, after the message of the
// error that its conversion raised, if any; the target keeps its value
// until a line fits.
TEST_F(PromptedInputTest, ALineThatDoesNotFitIsAskedForAgain) {
  terminal_.keys.Type(
      "abc\r"
      "1E39\r"
      "1, 2\r"
      "7\r");
  Single number(-1.0f);
  input_.PromptedInput("? ", number, kHere);
  EXPECT_EQ(number.value(), 7.0f);
  output_.Flush();
  const std::string redo = "\r\nRedo from start\r\n";
  EXPECT_EQ(terminal_.Take(), "? abc\r\n" + redo + "? 1E39\r\n\r\nOverflow" +
                                  redo + "? 1, 2\r\n" + redo + "? 7\r\n");
}

TEST_F(PromptedInputTest, ARefusedKeyBeepsOnStandardOutput) {
  terminal_.keys.Type(std::string("5") + kRefusedKey + "\r");
  Single number;
  input_.PromptedInput("? ", number, kHere);
  EXPECT_EQ(number.value(), 5.0f);
  output_.Flush();
  EXPECT_EQ(terminal_.Take(), "? \a5\r\n");
}

// The break ends the run, past any catch of a raised error; the keys after
// it are left unread.
TEST_F(PromptedInputTest, TheBreakKeyEndsTheRun) {
  terminal_.keys.Type(std::string("ab") + kBreakKey + "7\r");
  std::string name = "unset";
  EndOfRun end{EndOfRun::Kind::kNormal, 0, {}};
  bool ended = false;
  try {
    CatchRaisedError([&] { input_.PromptedInput("? ", name, kHere); });
  } catch (const EndOfRun& raised) {
    end = raised;
    ended = true;
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(end.kind, EndOfRun::Kind::kBreak);
  EXPECT_EQ(name, "unset");
  EXPECT_EQ(terminal_.keys.left(), 2u);
  output_.Flush();
  EXPECT_EQ(terminal_.Take(), "? ");  // the end writes "*Break*" next
}

// The keyboard's input ends inside a line: error 62 at the input's point,
// which a catch of the caller's takes.
TEST_F(PromptedInputTest, KeysThatEndInsideALineRaiseError62) {
  terminal_.keys.Type("12");
  Single number(-1.0f);
  EXPECT_EQ(
      CatchRaisedError([&] { input_.PromptedInput("? ", number, kHere); }),
      kInputPastEndOfFileError);
  EXPECT_EQ(number.value(), -1.0f);
}

}  // namespace
}  // namespace korvat
