// The console with both standard streams redirected, byte for byte: the
// prompt, the accepted line written once, CR LF, beeps as byte 7, the
// rejections, the ends of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/input/line_editor.h"
#include "tests/program_kit/program_run.h"

namespace korvat {
namespace {

using program_kit::InputKind;
using program_kit::OutputKind;
using program_kit::ProgramRun;
using program_kit::RunOptions;

const std::string kDriver = KORVAT_CONSOLE_DRIVER;
const std::string kPrompt = "Read data from a file (Y/n)? ";
const std::string kRedo = "\r\n\r\nRedo from start\r\n";

// Runs the driver with `arguments`, `input` as standard input and its
// standard output captured.
ProgramRun RunDriver(const std::vector<std::string>& arguments,
                     const std::string& input,
                     InputKind input_kind = InputKind::kFile) {
  RunOptions options;
  options.program = kDriver;
  options.arguments = arguments;
  options.input_kind = input_kind;
  options.input = input;
  return RunProgram(options);
}

ProgramRun AskString(const std::string& input) {
  return RunDriver({"s:" + kPrompt}, input);
}

struct StringCase {
  const char* name;
  std::string input;
  std::string echoed;  // the accepted line as written to standard output
  std::string value;
};

TEST(RedirectedConsole, StringItemsAndTheirLines) {
  const StringCase cases[] = {
      {"plain", "n\r\n", "n", "n"},
      {"blanks around", "  n  \r\n", "  n  ", "n"},
      {"word", "no\r", "no", "no"},
      {"quoted", "\"n\"\r", "\"n\"", "n"},
      {"quote not closed", "\"n\r", "\"n", "n"},
      {"comma in quotes", "\"a,b\"\r", "\"a,b\"", "a,b"},
      {"blanks kept in quotes", "\" a \"  \r", "\" a \"  ", " a "},
      {"quote inside", "a\"b\r", "a\"b", "a\"b"},
      {"empty", "\r", "", ""},
      {"line feed alone runs on", "n\nx\r", "nx", "nx"},
      {"line feed before", "\nn\r", "n", "n"},
      {"tab to column 8", "a\tb\r", "a       b", "a       b"},
      {"tab at 8", "abcdefgh\tb\r", "abcdefgh        b", "abcdefgh        b"},
      {"right at the end adds a blank", "n\x1cx\r", "n x", "n x"},
      {"right at the end, blank trimmed", "n\x1c\r", "n ", "n"},
      {"backspace", "abc\x08\r", "ab", "ab"},
      {"backspace at 0 deletes first", "ab\x0b\x08\r", "b", "b"},
      {"backspace on empty line", "\x08\x08n\r", "n", "n"},
      {"erase line with Esc", "abc\x1bxy\r", "xy", "xy"},
      {"erase line with Ctrl-U", "abc\x15xy\r", "xy", "xy"},
      {"erase to end", "abcd\x1d\x1d\x05x\r", "abx", "abx"},
      {"enter in the middle", "abc\x1d\x1d\r", "abc", "abc"},
      {"overwrite by default",
       "ac\x1d"
       "b\r",
       "ab", "ab"},
      {"insert",
       "ac\x1d\x12"
       "b\r",
       "abc", "abc"},
      {"left ends insert",
       "ac\x1d\x12\x1d"
       "b\r",
       "bc", "bc"},
      {"backspace keeps insert", "abc\x12\x08x\r", "abx", "abx"},
      {"home and end",
       "bc\x0b"
       "a\x0e"
       "d\r",
       "acd", "acd"},
      {"word left and right", "ab cd\x02\x02x\x06y\r", "xb yd", "xb yd"},
      {"ctrl-J does nothing",
       "a\x0a"
       "b\r",
       "ab", "ab"},
      {"ctrl-T changes no text",
       "a\x14"
       "b\x14\r",
       "ab", "ab"},
      {"byte 0 enters 254", std::string("a\0b\r", 4),
       "a\xfe"
       "b",
       "a\xfe"
       "b"},
      {"ordinary control codes", "\x01\x04\x0f\x10\x11\x13\x16\x1a\x7f\xff\r",
       "\x01\x04\x0f\x10\x11\x13\x16\x1a\x7f\xff",
       "\x01\x04\x0f\x10\x11\x13\x16\x1a\x7f\xff"},
  };
  for (const StringCase& c : cases) {
    ProgramRun run = AskString(c.input);
    EXPECT_EQ(run.output, kPrompt + c.echoed + "\r\n[" + c.value + "]\r\n")
        << c.name;
    EXPECT_EQ(run.exit_status, 0) << c.name;
  }
}

struct NumberCase {
  std::string input;
  std::string output;  // after the x text
};

TEST(RedirectedConsole, NumberItems) {
  const std::string redo = "\r\n\r\nRedo from start\r\n";
  const NumberCase cases[] = {
      {"\r", "\r\n 0 \r\n"},
      {"1.5\r", "1.5\r\n 1.5 \r\n"},
      {"  12  \r", "  12  \r\n 12 \r\n"},
      {"1 2\r", "1 2\r\n 12 \r\n"},
      {"-2.5\r", "-2.5\r\n-2.5 \r\n"},
      {"1,2\r7\r", "1,2" + redo + "7\r\n 7 \r\n"},
      {"abc\r12abc\r3\r", "abc" + redo + "12abc" + redo + "3\r\n 3 \r\n"},
      {"1E39\r2\r", "1E39\r\n\r\nOverflow\r\nRedo from start\r\n2\r\n 2 \r\n"},
      {"1.5%\r2\r",
       "1.5%\r\n\r\nType mismatch\r\nRedo from start\r\n2\r\n 2 \r\n"},
  };
  for (const NumberCase& c : cases) {
    // Only the empty prompt is shown again: the x text is not part of it.
    ProgramRun run = RunDriver({"x:27", "n:"}, c.input);
    EXPECT_EQ(run.output, "x(27) = " + c.output) << c.input;
    EXPECT_EQ(run.exit_status, 0);
  }
}

TEST(RedirectedConsole, NumberLinesAndIndexTexts) {
  ProgramRun run = RunDriver(
      {"t:Number of points read = ", "n:", "x:1000", "e", "r:69", "n:"},
      "5\r1234567\r");
  EXPECT_EQ(run.output, "Number of points read = 5\r\n 5 \r\nx(1000) = \r\n" +
                            std::string(69, 'r') + "1234567\r\n 1234567 \r\n");
}

TEST(RedirectedConsole, BeepsAreByteSeven) {
  // The refused bytes beep at once; the accepted line comes after Enter.
  ProgramRun run =
      AskString(std::string("a\x07\x0c\x1e\x1f\xfe"
                            "b\r",
                            8));
  EXPECT_EQ(run.output, kPrompt + "\a\a\a\a\aab\r\n[ab]\r\n");
}

TEST(RedirectedConsole, RejectedLinesAskAgain) {
  ProgramRun run = AskString("n,x\r\"n\" x\ry\r");
  EXPECT_EQ(run.output, kPrompt + "n,x" + kRedo + kPrompt + "\"n\" x" + kRedo +
                            kPrompt + "y\r\n[y]\r\n");
}

TEST(RedirectedConsole, LongestLine) {
  std::string full(kMaxLineLength, 'a');
  ProgramRun run = AskString(full + "\r");
  EXPECT_EQ(run.output, kPrompt + full + "\r\n[" + full + "]\r\n");

  // Redirected, characters are entered in groups of 16: the group that
  // would pass the longest line is refused whole with one beep.
  run = AskString(std::string(kMaxLineLength + 1, 'a') + "\r");
  std::string kept(kMaxLineLength / kPendingGroupSize * kPendingGroupSize, 'a');
  EXPECT_EQ(run.output, kPrompt + "\a" + kept + "\r\n[" + kept + "]\r\n");

  // A tab on a full line beeps and enters nothing.
  run = AskString(full + "\t\r");
  EXPECT_EQ(run.output, kPrompt + "\a" + full + "\r\n[" + full + "]\r\n");
}

TEST(RedirectedConsole, EndOfInputInsideALineIsError62) {
  const std::string report =
      "\r\nInput past end of file in module KORVAT   at address 1C4F:03F0\r\n";
  for (std::string input : {"", "abc", "abc\n", "n\r\nabc"}) {
    ProgramRun run = RunDriver({"s:" + kPrompt, "s:" + kPrompt}, input);
    std::string first =
        input.rfind("n\r", 0) == 0 ? kPrompt + "n\r\n[n]\r\n" : "";
    EXPECT_EQ(run.output, first + kPrompt + report) << input;
    EXPECT_EQ(run.exit_status, 62);
  }
}

TEST(RedirectedConsole, BreakEndsTheRun) {
  ProgramRun run = RunDriver({"s:" + kPrompt, "l:not reached"},
                             "ab\x03"
                             "cd\r");
  EXPECT_EQ(run.output, kPrompt + "*Break*");
  EXPECT_EQ(run.exit_status, 130);
}

TEST(RedirectedConsole, PipeInputReadsTheSame) {
  ProgramRun run =
      RunDriver({"s:A? ", "s:B? "}, "one\r\ntwo\r\n", InputKind::kPipe);
  EXPECT_EQ(run.output, "A? one\r\n[one]\r\nB? two\r\n[two]\r\n");
  EXPECT_EQ(run.exit_status, 0);
}

// A redirected file is left at the next line after the last answer, the
// LF of its CR LF taken with it, as (korvat; cat) < file needs; a break
// leaves it just after the byte that broke.
TEST(RedirectedConsole, InputFileLeftJustAfterTheLastLineUsed) {
  ProgramRun run = AskString("n\r\nrest of the file\r\n");
  EXPECT_EQ(run.input_left, "rest of the file\r\n");
  run = AskString("n\rrest of the file\r\n");
  EXPECT_EQ(run.input_left, "rest of the file\r\n");
  run = RunDriver({"s:" + kPrompt},
                  "ab\x03"
                  "cd\r");
  EXPECT_EQ(run.input_left, "cd\r");
}

TEST(RedirectedConsole, PrintedLinesFollowTheFitRule) {
  // At column 70 a 12-character text starts a new line; a 100-character
  // text stays on one line when redirected.
  ProgramRun run =
      RunDriver({"r:69", "t:123456789012", "e", "r:100", "l:x"}, "");
  EXPECT_EQ(run.output, std::string(69, 'r') + "\r\n123456789012\r\n" +
                            std::string(100, 'r') + "\r\nx\r\n");
  // A prompt is never moved to a new line; an empty text line is CR LF.
  run = RunDriver({"r:79", "l:", "r:79", "s:long prompt"}, "v\r");
  EXPECT_EQ(run.output, std::string(79, 'r') + "\r\n" + std::string(79, 'r') +
                            "long promptv\r\n[v]\r\n");
}

// A failed write is passed over: the answer is still read, and only the
// end of the run tells of the lost output.
TEST(RedirectedConsole, FailedWritesArePassedOverUntilTheEnd) {
  RunOptions options;
  options.program = kDriver;
  options.arguments = {"l:hello", "s:? "};
  options.input = "n\r";
  options.output_kind = OutputKind::kNamedFile;
  options.output_file = "/dev/full";
  options.capture_error_output = true;
  ProgramRun run = RunProgram(options);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.error_output, "korvat: write error: No space left on device\n");
  EXPECT_EQ(run.input_left, "");
  EXPECT_FALSE(run.timed_out);
}

TEST(RedirectedConsole, AnyBytesEndInOrder) {
  // Every byte stream ends the run in order, with the status of its end:
  // all lines read (0), the end of the input (error 62) or a break (130).
  uint32_t seed = 7;
  for (int round = 0; round < 60; ++round) {
    std::string input;
    int length = static_cast<int>(seed % 700);
    for (int i = 0; i < length; ++i) {
      seed = seed * 1103515245 + 12345;
      uint8_t byte = static_cast<uint8_t>(seed >> 16);
      // Fewer breaks, more line ends, so that whole lines get through.
      if (byte == 3 && (seed >> 8) % 8 != 0) byte = 'b';
      if ((seed >> 9) % 29 == 0) byte = 13;
      input.push_back(static_cast<char>(byte));
    }
    ProgramRun run = RunDriver({"s:? ", "n:", "s:? ", "n:"}, input);
    EXPECT_FALSE(run.timed_out) << ::testing::PrintToString(input);
    int status = -1;
    if (run.output.ends_with("]\r\n") || run.output.ends_with(" \r\n")) {
      status = 0;
    } else if (run.output.ends_with("1C4F:03F0\r\n") ||
               run.output.ends_with("1C4F:03F1\r\n")) {
      status = 62;
    } else if (run.output.ends_with("*Break*")) {
      status = 130;
    }
    EXPECT_NE(status, -1) << "not in order: "
                          << ::testing::PrintToString(run.output);
    EXPECT_EQ(run.exit_status, status) << ::testing::PrintToString(input);
  }
}

}  // namespace
}  // namespace korvat
