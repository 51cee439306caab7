// The console on a pseudo-terminal of the test's own: any keys typed while
// a line is edited leave the program running or end it in order (exit
// status 0, or 130 after a break), never a crash or a hang, and the
// terminal settings come back as they were.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_kit/program_run.h"
#include "tests/unit_kit/pseudo_terminal.h"

namespace korvat {
namespace {

using program_kit::ProgramRun;
using program_kit::RunOptions;
using program_kit::TerminalRun;

struct PtyRun {
  std::string screen;  // every byte the program sent to the terminal
  int exit_status = -1;
  bool timed_out = false;
  bool settings_kept = false;
};

// Runs the driver on a new pseudo-terminal as its controlling terminal and
// types `lines` one after another, each as soon as the program waits for
// keys, so that they arrive while it is in raw mode as a user's keys do; then
// an Enter whenever it waits, until it ends (at most ten seconds).
PtyRun RunOnPty(const std::vector<std::string>& arguments,
                const std::vector<std::string>& lines,
                const char* term = "xterm") {
  RunOptions options;
  options.program = KORVAT_CONSOLE_DRIVER;
  options.arguments = arguments;
  // No TERM at all for a null `term`.
  if (term != nullptr) options.environment = {std::string("TERM=") + term};
  options.timeout_seconds = 10;
  TerminalRun terminal(options);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t line = 0;
  while (!terminal.Ended() && std::chrono::steady_clock::now() < until) {
    if (!terminal.WaitForKeyWait("", 2)) continue;
    // The closing key prompt discards what comes in its first 200 ms.
    terminal.Type(line < lines.size() ? lines[line++] : "\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  ProgramRun end = terminal.Wait();
  PtyRun run;
  run.screen = end.output;
  run.exit_status = end.exit_status;
  run.timed_out = end.timed_out;
  run.settings_kept = terminal.SettingsKept();
  return run;
}

const std::vector<std::string> kSteps = {"s:? ", "n:", "s:? ", "n:", "s:? "};

// The rows that a terminal taking no escape sequence shows for `bytes`:
// a carriage return goes to column 1, a backspace one column left, a line
// feed one row down, a beep shows nothing, and every other byte stands in
// its column. An escape byte shows as "<ESC>".
std::vector<std::string> DumbTerminalRows(std::string_view bytes) {
  std::vector<std::string> rows(1);
  size_t row = 0, column = 0;
  for (char byte : bytes) {
    switch (byte) {
      case '\r':
        column = 0;
        break;
      case '\b':
        if (column > 0) --column;
        break;
      case '\n':
        rows.emplace_back();
        ++row;
        break;
      case '\a':
        break;
      default: {
        std::string shown = byte == '\x1b' ? "<ESC>" : std::string(1, byte);
        for (char c : shown) {
          if (rows[row].size() <= column) rows[row].resize(column + 1, ' ');
          rows[row][column++] = c;
        }
      }
    }
  }
  for (std::string& text : rows) text.erase(text.find_last_not_of(' ') + 1);
  return rows;
}

// Every test here runs the driver on a pseudo-terminal: skipped, with the
// reason, where none can be opened.
class ConsoleOnPty : public ::testing::Test {
 protected:
  void SetUp() override { KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL(); }
};

TEST_F(ConsoleOnPty, ADumbTerminalGetsNoEscapeSequence) {
  // TERM=dumb, or no TERM at all: the line is edited with carriage
  // returns, backspaces and blanks, no key line is drawn for Ctrl-T and no
  // cursor shape is sent. Typed: Ctrl-T, 12345, Left twice, 9 over the 4,
  // Backspace, Left, 7 over the 3, Enter; and then a 50-character answer
  // erased (Ctrl-U) and typed again shorter.
  for (const char* term : {"dumb", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term != nullptr ? term : "no TERM");
    PtyRun run = RunOnPty({"s:? ", "s:? "},
                          {"\x14"
                           "12345\x1b[D\x1b[D"
                           "9\x7f\x1b[D"
                           "7\r",
                           std::string(50, 'x') + "\x15" + "ab\r"},
                          term);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.screen.find('\x1b'), std::string::npos)
        << ::testing::PrintToString(run.screen);
    std::vector<std::string> rows = DumbTerminalRows(run.screen);
    ASSERT_GE(rows.size(), 4u) << ::testing::PrintToString(run.screen);
    EXPECT_EQ(rows[0], "? 1275");
    EXPECT_EQ(rows[1], "[1275]");
    EXPECT_EQ(rows[2], "? ab");
    EXPECT_EQ(rows[3], "[ab]");
    EXPECT_TRUE(run.settings_kept);
  }
}

TEST_F(ConsoleOnPty, AnyKeysEndInOrder) {
  // Bytes that make up keys and sequences, with the break key rare.
  static const char kPieces[][8] = {
      "a",         "7",       " ",      ",",       "\"",   "\x1b", "[",
      "O",         ";",       "1",      "5",       "~",    "D",    "A",
      "P",         "Z",       "^",      "$",       "\x7f", "\x08", "\t",
      "\x14",      "\x12",    "\x02",   "\x06",    "\x05", "\x15", "\x1c",
      "\x1d",      "\x0b",    "\x0e",   "\x0a",    "\x00", "\xe9", "\xff",
      "\x1b[1;5D", "\x1b[3~", "\x1bOH", "\x1b[[A", "E39",  "\r",
  };
  uint32_t seed = 2024;
  for (int round = 0; round < 24; ++round) {
    // Lines of random keys, each typed at once and ended by Enter.
    std::vector<std::string> lines;
    std::string all;
    for (int n = 0; n < 8; ++n) {
      std::string keys;
      int count = static_cast<int>(seed % 60);
      for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        uint32_t pick = (seed >> 16) % (sizeof kPieces / sizeof kPieces[0]);
        keys += pick == 32 ? std::string(1, '\0') : std::string(kPieces[pick]);
        if ((seed >> 8) % 701 == 0) keys += "\x03";
      }
      lines.push_back(keys + "\r");
      all += lines.back();
    }
    PtyRun run = RunOnPty(kSteps, lines);
    EXPECT_FALSE(run.timed_out) << ::testing::PrintToString(all);
    // None of the keys shows "*", so only the break message does.
    bool broken = run.screen.find("*Break*") != std::string::npos;
    EXPECT_EQ(run.exit_status, broken ? 130 : 0)
        << ::testing::PrintToString(all);
    EXPECT_TRUE(run.settings_kept) << ::testing::PrintToString(all);
  }
}

TEST_F(ConsoleOnPty, CursorShapesAndBeeps) {
  // Overwrite mode shows an underline, Ins a block, and the end of the line
  // gives the terminal's own shape back; Up beeps.
  PtyRun run = RunOnPty({"s:? "}, {"a\x1b[2~b\x1b[A\r"});
  EXPECT_EQ(run.exit_status, 0);
  size_t underline = run.screen.find("\x1b[3 q");
  size_t block = run.screen.find("\x1b[1 q");
  size_t beep = run.screen.find('\a');
  size_t normal = run.screen.find("\x1b[0 q");
  ASSERT_NE(underline, std::string::npos);
  ASSERT_NE(block, std::string::npos);
  ASSERT_NE(beep, std::string::npos);
  ASSERT_NE(normal, std::string::npos);
  EXPECT_LT(underline, block);
  EXPECT_LT(block, normal);
  EXPECT_NE(run.screen.find("[ab]"), std::string::npos);
  // The terminal's own shape comes back with each accepted line, before
  // the output after it, not only at the end of the run.
  PtyRun two = RunOnPty({"s:? ", "l:between", "s:? "}, {"a\r", "b\r"});
  EXPECT_EQ(two.exit_status, 0);
  size_t between = two.screen.find("between");
  ASSERT_NE(between, std::string::npos);
  EXPECT_LT(two.screen.find("\x1b[0 q"), between)
      << ::testing::PrintToString(two.screen);

  // The Linux console has its own form.
  run = RunOnPty({"s:? "}, {"\x1b[2~x\r"}, "linux");
  EXPECT_NE(run.screen.find("\x1b[?4c"), std::string::npos);
  EXPECT_NE(run.screen.find("\x1b[?0c"), std::string::npos);
  EXPECT_EQ(run.screen.find(" q"), std::string::npos);
}

TEST_F(ConsoleOnPty, BeepOfARefusedKeyFollowsTheEchoOfPendingText) {
  // Pasted at once, a is held in the pending group when € (beyond 255)
  // comes: a is entered and shown first, then € beeps, then b.
  RunOptions options;
  options.program = KORVAT_CONSOLE_DRIVER;
  options.arguments = {"s:? "};
  options.environment = {"TERM=xterm", "LC_ALL=C.UTF-8"};
  options.timeout_seconds = 10;
  TerminalRun terminal(options);
  ASSERT_TRUE(terminal.WaitForKeyWait("? ", 5000));
  terminal.Type(
      "a\xe2\x82\xac"
      "b\r");
  ProgramRun end = terminal.Wait();
  EXPECT_EQ(end.exit_status, 0);
  std::string shown = end.output;
  size_t prompt = shown.find("? ");
  ASSERT_NE(prompt, std::string::npos) << ::testing::PrintToString(shown);
  size_t a = shown.find('a', prompt);
  size_t beep = shown.find('\a', prompt);
  size_t b = shown.find('b', prompt);
  ASSERT_NE(beep, std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_LT(a, beep) << ::testing::PrintToString(shown);
  EXPECT_LT(beep, b) << ::testing::PrintToString(shown);
  EXPECT_NE(shown.find("[ab]"), std::string::npos);
}

TEST_F(ConsoleOnPty, OnlyTheQuestionsAndTheModeThatTheRunNeeds) {
  // xterm is asked its cursor shape and its name, then the device
  // attributes that every terminal answers; Alt is sent as ESC while the
  // run has the terminal, the setting saved before and restored at the
  // end. Nothing else is turned on (bracketed paste, mouse, application
  // keys), and the position is asked only after a resize.
  PtyRun run = RunOnPty({"s:? "}, {"x\r"});
  EXPECT_EQ(run.exit_status, 0);
  const std::string& shown = run.screen;
  size_t shape = shown.find("\x1bP$q q\x1b\\");
  size_t name = shown.find("\x1b[>0q");
  size_t attributes = shown.find("\x1b[c");
  size_t alt = shown.find("\x1b[?1036s\x1b[?1036h");
  size_t restored = shown.rfind("\x1b[?1036r");
  ASSERT_NE(shape, std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_LT(shape, name);
  EXPECT_LT(name, attributes);
  ASSERT_NE(alt, std::string::npos) << ::testing::PrintToString(shown);
  ASSERT_NE(restored, std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_LT(alt, restored);
  EXPECT_EQ(shown.find("\x1b[?1036h", alt + 16), std::string::npos);
  for (const char* unwanted :
       {"\x1b[?2004h", "\x1b[?1000h", "\x1b[?1h", "\x1b[6n"}) {
    EXPECT_EQ(shown.find(unwanted), std::string::npos) << unwanted;
  }
  // A VT100 gets its own sequences alone: no question but none needed, no
  // cursor shape, no column by number, no xterm mode.
  run = RunOnPty({"s:? "}, {"\x01x\x1b[D\r"}, "vt100");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.screen.find("[\x01x]"), std::string::npos);
  for (const char* unwanted : {"\x1bP", " q", "G", "\x1b[27m", "?1036"}) {
    EXPECT_EQ(run.screen.find(unwanted), std::string::npos)
        << unwanted << " in " << ::testing::PrintToString(run.screen);
  }
}

TEST_F(ConsoleOnPty, TheTerminalsOwnCursorShapeIsGivenBack) {
  // The terminal says its cursor is a steady block (2): that shape, not
  // the default, comes back after each line and at the end, and the
  // replies are no keys of the line.
  RunOptions options;
  options.program = KORVAT_CONSOLE_DRIVER;
  options.arguments = {"s:? ", "l:between", "s:? "};
  options.environment = {"TERM=xterm"};
  options.timeout_seconds = 10;
  TerminalRun terminal(options);
  ASSERT_TRUE(terminal.WaitForKeyWait("\x1b[c", 5000));
  terminal.Type("\x1bP1$r2 q\x1b\\\x1b[?64;1;2ca\r");
  ASSERT_TRUE(terminal.WaitForKeyWait("? ", 5000));
  terminal.Type("b\r");
  ProgramRun end = terminal.Wait();
  EXPECT_EQ(end.exit_status, 0);
  const std::string& shown = end.output;
  size_t between = shown.find("between");
  ASSERT_NE(between, std::string::npos) << ::testing::PrintToString(shown);
  EXPECT_LT(shown.find("\x1b[2 q"), between) << ::testing::PrintToString(shown);
  EXPECT_NE(shown.find("\x1b[2 q", between), std::string::npos);
  EXPECT_EQ(shown.find("\x1b[0 q"), std::string::npos);
  EXPECT_NE(shown.find("[a]"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[b]"), std::string::npos) << shown;
}

TEST_F(ConsoleOnPty, AScreenThatIsNotTheKeyboardsIsAskedNothing) {
  // Keys from one terminal, standard output on another: the replies to a
  // question would come on the other terminal's input, never among the
  // keys, so it is asked nothing (and the run does not wait for a reply).
  std::string keyboard_name;
  std::string screen_name;
  int keyboard = unit_kit::OpenPseudoTerminal(keyboard_name);
  int screen = unit_kit::OpenPseudoTerminal(screen_name);
  ASSERT_GE(keyboard, 0);
  ASSERT_GE(screen, 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setsid();
    int in = open(keyboard_name.c_str(), O_RDWR);  // the controlling one
    int out = open(screen_name.c_str(), O_RDWR | O_NOCTTY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    setenv("TERM", "xterm", 1);
    execl(KORVAT_CONSOLE_DRIVER, KORVAT_CONSOLE_DRIVER, "s:? ", nullptr);
    _exit(127);
  }
  std::string shown;
  auto read_for = [&](std::chrono::milliseconds span) {
    auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      pollfd wait{screen, POLLIN, 0};
      char block[512];
      if (poll(&wait, 1, 20) == 1) {
        ssize_t got = read(screen, block, sizeof block);
        if (got > 0) shown.append(block, static_cast<size_t>(got));
      }
    }
  };
  read_for(std::chrono::milliseconds(500));
  ASSERT_EQ(write(keyboard, "x\r", 2), 2);
  int status = -1;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(child, &status, WNOHANG) == 0 &&
         std::chrono::steady_clock::now() < until) {
    read_for(std::chrono::milliseconds(50));
  }
  if (waitpid(child, &status, WNOHANG) == 0) kill(child, SIGKILL);
  read_for(std::chrono::milliseconds(100));
  close(keyboard);
  close(screen);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(shown.find("[x]"), std::string::npos)
      << ::testing::PrintToString(shown);
  for (const char* question : {"\x1b[c", "\x1bP$q", "\x1b[>0q"}) {
    EXPECT_EQ(shown.find(question), std::string::npos)
        << ::testing::PrintToString(shown);
  }
}

}  // namespace
}  // namespace korvat
