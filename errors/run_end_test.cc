/*
 * Checks how a run of the program ends: the bytes written, the order of the installed ends and the
 * exit status. Report texts, table lookups and caught errors are tested in the test process
 * itself, since they return. The functions that end the run never return, so the fixture runs each
 * in a death-test child whose standard output is a temporary file, and the parent compares that
 * file once the child is gone. The error hook is shared by the whole process, so a test that sets
 * it must leave it cleared.
 */
#include "errors/run_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "errors/console_flags.h"
#include "errors/message_table.h"

namespace korvat {
namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

// Three blanks stand before "at" because the module name is padded to eight characters and the
// next piece opens with a blank of its own. The address is always four upper-case hex digits on
// each side of the colon, so 0x00A0 keeps its zeros.
TEST(ReportTextTest, PiecesInOrder) {
  struct Case {
    uint8_t number;
    FailurePoint where;
    const char* bytes;
  } cases[] = {
      {53, AtOffset(0x0123),
       "\r\nFile not found in module KORVAT   at address 1C4F:0123\r\n"},
      {6, FailurePoint{0x00A0, 0xBEEF},
       "\r\nOverflow in module KORVAT   at address 00A0:BEEF\r\n"},
      {255, FailurePoint{0, 0},
       "\r\nUnprintable error in module KORVAT   at address 0000:0000\r\n"},
      {99, AtOffset(0x0600),
       "\r\nUnprintable error in module KORVAT   at address 1C4F:0600\r\n"},
      {0, AtOffset(0x0601),
       "\r\nUnprintable error in module KORVAT   at address 1C4F:0601\r\n"},
  };
  for (const Case& c : cases) {
    // Widened to int because a uint8_t would be printed as a character.
    EXPECT_EQ(ReportText(c.number, c.where), c.bytes) << int{c.number};
  }
}

TEST(MessageTableTest, EveryRunTimeErrorHasItsText) {
  struct Case {
    uint8_t number;
    const char* text;
  } cases[] = {
      {5, "Illegal function call"},    {6, "Overflow"},
      {11, "Division by zero"},        {13, "Type mismatch"},
      {14, "Out of string space"},     {24, "Device timeout"},
      {52, "Bad file name or number"}, {53, "File not found"},
      {54, "Bad file mode"},           {55, "File already open"},
      {57, "Device I/O error"},        {62, "Input past end of file"},
      {64, "Bad file name"},           {68, "Device unavailable"},
      {70, "Permission denied"},       {71, "Disk not ready"},
      {72, "Disk-media error"},        {75, "Path/File access error"},
      {76, "Path not found"},          {255, "Unprintable error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageText(kRunTimeErrorClass, c.number), c.text);
    // Class 0 is an alias for the run-time class, so a plain error code such as 0x0035 finds the
    // text of error 53.
    EXPECT_EQ(MessageText(0, c.number), c.text) << "class 0 is 0x10";
    EXPECT_EQ(ErrorText(c.number), c.text);
  }
  // ErrorText falls back to the text of entry 255 where MessageText finds nothing.
  EXPECT_EQ(ErrorText(99), "Unprintable error");
  EXPECT_EQ(ErrorText(0), "Unprintable error");
}

TEST(MessageTableTest, LooksUpByClassAndNumber) {
  struct Case {
    uint8_t message_class;
    uint8_t number;
    // A miss is std::nullopt, which stays distinct from any text an entry could hold.
    std::optional<std::string_view> text;
  } cases[] = {
      {0x80, 0, "Redo from start"},
      {0x80, 7, "Hit any key to return to system"},
      {0x80, 8, " in "},
      {0x80, 11, "module "},
      {0x80, 12, " at address "},
      {0x80, 13, "*Break*"},
      {0x98, 2, "Out of memory"},
      // Misses: a number of another class, an unknown class or number.
      {0x80, 6, std::nullopt},
      {0x10, 0, std::nullopt},
      {0x10, 99, std::nullopt},
      {0x98, 1, std::nullopt},
      {0x98, 6, std::nullopt},
      {0x20, 6, std::nullopt},
      {0x00, 2, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageText(c.message_class, c.number), c.text)
        << int{c.message_class} << "/" << int{c.number};
  }
}

// The hook slot as it is now, read by swapping it out and back.
internal::ErrorHook CurrentHook() {
  // The slot is empty between the two swaps; an error raised there would end the process instead
  // of reaching a catch.
  internal::ErrorHook hook = internal::SwapErrorHook(nullptr);
  internal::SwapErrorHook(hook);
  return hook;
}

TEST(CatchRaisedErrorTest, GivesTheNumberAndClearsTheHook) {
  bool went_on = false;
  EXPECT_EQ(CatchRaisedError([&] {
              // With a hook set, RaiseError throws before it stores the code or writes a report,
              // so the test process lives on.
              RaiseError(62, AtOffset(0x0200));
              went_on = true;
            }),
            62);
  EXPECT_FALSE(went_on) << "the raising operation is abandoned";
  EXPECT_EQ(CurrentHook(), nullptr);

  bool ran = false;
  EXPECT_EQ(CatchRaisedError([&] { ran = true; }), std::nullopt);
  EXPECT_TRUE(ran);
  EXPECT_EQ(CurrentHook(), nullptr);

  // A catch inside a catch: the inner takes its error, the outer goes on.
  std::optional<uint8_t> inner;
  // The inner catch must put the outer hook back, not just clear the slot: otherwise raising 6
  // would end the test process.
  EXPECT_EQ(CatchRaisedError([&] {
              inner = CatchRaisedError([] { RaiseError(13, AtOffset(0)); });
              RaiseError(6, AtOffset(0));
            }),
            6);
  EXPECT_EQ(inner, 13);
  EXPECT_EQ(CurrentHook(), nullptr);

  // Another exception leaves the hook cleared as well.
  EXPECT_THROW(CatchRaisedError([] { throw std::runtime_error("other"); }),
               std::runtime_error);
  EXPECT_EQ(CurrentHook(), nullptr);
}

// The ends of the run exit the process: each runs in a child whose standard
// output goes to a file that the parent then reads.
class RunEndDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkstemp replaces the X's in place with the name it created.
    char path[] = "/tmp/korvat_run_end_XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    close(file);
    path_ = path;
  }
  void TearDown() override { unlink(path_.c_str()); }

  // In the child: standard output to the file, standard input empty (so
  // that a key prompt cannot wait), and the console flags as given.
  void StartChild(bool console) {
    // Truncating drops what an earlier child of the same test wrote, so Output() shows the last
    // child alone. The file must already exist, as SetUp leaves it.
    int output = open(path_.c_str(), O_WRONLY | O_TRUNC);
    dup2(output, STDOUT_FILENO);
    close(output);
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    close(input);
    // The descriptors are a file and /dev/null, so the flags alone decide whether the key prompt
    // appears; it needs both of them set.
    SetConsoleFlagsForTest(console, console);
  }

  std::string Output() const {
    std::string bytes;
    int file = open(path_.c_str(), O_RDONLY);
    char buffer[256];
    // Ends at end of file (0) and on a read error (-1) alike.
    for (ssize_t got; (got = read(file, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<size_t>(got));
    }
    close(file);
    return bytes;
  }

  std::string path_;
};

TEST_F(RunEndDeathTest, RaiseErrorRedirectedWritesTheReportOnly) {
  EXPECT_EXIT(
      {
        StartChild(false);
        RaiseError(53, AtOffset(0x0412));
      },
      ExitedWithCode(53), "");
  EXPECT_EQ(Output(),
            "\r\nFile not found in module KORVAT   at address 1C4F:0412\r\n");
}

TEST_F(RunEndDeathTest, RaiseErrorOnTheConsoleShowsTheKeyPrompt) {
  EXPECT_EXIT(
      {
        StartChild(true);
        RaiseError(6, AtOffset(0x0600));
      },
      ExitedWithCode(6), "");
  EXPECT_EQ(Output(),
            "\r\nOverflow in module KORVAT   at address 1C4F:0600\r\n"
            "\r\nHit any key to return to system\r\n");
}

// The break code is 0x800D. Its low byte would give status 13, but ExitStatus singles this code
// out and gives 130. Class 0x80 lies below the start-up class 0x98, so a console still gets the
// key prompt.
TEST_F(RunEndDeathTest, BreakProgramWritesTheBreakMessage) {
  EXPECT_EXIT(
      {
        StartChild(false);
        BreakProgram();
      },
      ExitedWithCode(130), "");
  EXPECT_EQ(Output(), "*Break*");
  EXPECT_EXIT(
      {
        StartChild(true);
        BreakProgram();
      },
      ExitedWithCode(130), "");
  EXPECT_EQ(Output(), "*Break*\r\nHit any key to return to system\r\n");
}

// Code 0 skips the key prompt even on a console.
TEST_F(RunEndDeathTest, EndProgramWritesNothing) {
  for (bool console : {false, true}) {
    EXPECT_EXIT(
        {
          StartChild(console);
          EndProgram();
        },
        ExitedWithCode(0), "");
    EXPECT_EQ(Output(), "") << console;
  }
}

// The code is 0x9802: class 0x98 is not below the start-up class, which rules out the prompt, and
// the low byte 2 is the status.
TEST_F(RunEndDeathTest, StartupFailureHasNoAddressNorKeyPrompt) {
  for (bool console : {false, true}) {
    EXPECT_EXIT(
        {
          StartChild(console);
          ReportStartupFailure(kOutOfMemory);
        },
        ExitedWithCode(kOutOfMemory), "");
    EXPECT_EQ(Output(), "\r\nOut of memory\r\n") << console;
  }
}

// Ends installed as the other folders install theirs; each writes a mark,
// the closer also the ErrorCode it sees.
void Write(const std::string& bytes) {
  // Written directly, since the run ends with _Exit, which need not flush stdio buffers.
  ssize_t ignored = write(STDOUT_FILENO, bytes.data(), bytes.size());
  (void)ignored;
}
void MarkFlush() { Write("<flush>"); }
void MarkRestore() { Write("<restore>"); }
void MarkClose() {
  char text[32];
  std::snprintf(text, sizeof text, "<close %04X>", ErrorCode());
  Write(text);
}

TEST_F(RunEndDeathTest, EndsRunFlushThenCloseThenRestore) {
  auto start = [this] {
    StartChild(false);
    InstallConsoleEnds(&MarkFlush, &MarkRestore);
    InstallDataFileCloser(&MarkClose);
  };
  EXPECT_EXIT(
      {
        start();
        EndProgram();
      },
      ExitedWithCode(0), "");
  EXPECT_EQ(Output(), "<flush><close 0000><restore>");

  // Two flushes: RaiseError's before the report, and TerminateProgram's before closing. The closer
  // already sees the code, 62 being 0x3E.
  EXPECT_EXIT(
      {
        start();
        RaiseError(62, AtOffset(0x0413));
      },
      ExitedWithCode(62), "");
  // Everything printed reaches standard output before the report.
  EXPECT_EQ(Output(), "<flush>" + ReportText(62, AtOffset(0x0413)) +
                          "<flush><close 003E><restore>");

  EXPECT_EXIT(
      {
        start();
        BreakProgram();
      },
      ExitedWithCode(130), "");
  EXPECT_EQ(Output(), "<flush>*Break*<flush><close 800D><restore>");

  EXPECT_EXIT(
      {
        start();
        ReportStartupFailure(kOutOfMemory);
      },
      ExitedWithCode(kOutOfMemory), "");
  EXPECT_EQ(Output(),
            "<flush>\r\nOut of memory\r\n<flush><close 9802><restore>");
}

// A closer that fails raises its own error; the run still ends, once, with
// the status of the last report.
void FailingClose() { RaiseError(57, AtOffset(0x0414)); }

// TerminateProgram empties the closer's slot before calling it. Error 57 raised inside therefore
// writes its report, finds no closer left and exits with 57; the end begun for 62 never resumes.
TEST_F(RunEndDeathTest, FailureWhileClosingEndsTheRunOnce) {
  EXPECT_EXIT(
      {
        StartChild(false);
        InstallDataFileCloser(&FailingClose);
        RaiseError(62, AtOffset(0x0413));
      },
      ExitedWithCode(57), "");
  EXPECT_EQ(Output(), ReportText(62, AtOffset(0x0413)) +
                          ReportText(57, AtOffset(0x0414)));
}

// The handler restores the console without flushing, then resets the signal to its default and
// raises it again, so the parent sees death by SIGTERM rather than an exit status.
TEST_F(RunEndDeathTest, TerminatingSignalRestoresTheConsole) {
  EXPECT_EXIT(
      {
        StartChild(false);
        InstallConsoleEnds(&MarkFlush, &MarkRestore);
        InstallSignalHandlers();
        raise(SIGTERM);
      },
      KilledBySignal(SIGTERM), "");
  EXPECT_EQ(Output(), "<restore>");
}

}  // namespace
}  // namespace korvat
