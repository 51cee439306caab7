#include "errors/program_end/run_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "errors/console_flags.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/message_table.h"
#include "tests/unit_kit/standard_output.h"

namespace korvat {
namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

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
    EXPECT_EQ(ReportText(c.number, c.where), c.bytes) << int{c.number};
  }
}

// Each error that the program raises is reported by a text of its own, as
// the user sees it at the end of the run.
TEST(ReportTextTest, EachRaisedErrorHasItsOwnText) {
  struct Case {
    uint8_t number;
    std::string_view text;
  } cases[] = {
      {kIllegalFunctionCallError, "Illegal function call"},
      {kOverflowError, "Overflow"},
      {kDivisionByZeroError, "Division by zero"},
      {kTypeMismatchError, "Type mismatch"},
      {kOutOfStringSpaceError, "Out of string space"},
      {kDeviceTimeoutError, "Device timeout"},
      {kBadFileNameOrNumberError, "Bad file name or number"},
      {kFileNotFoundError, "File not found"},
      {kBadFileModeError, "Bad file mode"},
      {kFileAlreadyOpenError, "File already open"},
      {kDeviceIoError, "Device I/O error"},
      {kInputPastEndOfFileError, "Input past end of file"},
      {kBadFileNameError, "Bad file name"},
      {kDeviceUnavailableError, "Device unavailable"},
      {kPermissionDeniedError, "Permission denied"},
      {kDiskNotReadyError, "Disk not ready"},
      {kDiskMediaError, "Disk-media error"},
      {kPathFileAccessError, "Path/File access error"},
      {kPathNotFoundError, "Path not found"},
  };
  std::set<std::string_view> texts;
  for (const Case& c : cases) {
    EXPECT_EQ(ReportText(c.number, AtOffset(0x0123)),
              "\r\n" + std::string(c.text) +
                  " in module KORVAT   at address 1C4F:0123\r\n")
        << int{c.number};
    EXPECT_TRUE(texts.insert(ErrorText(c.number)).second)
        << int{c.number} << " shares its text";
  }
}

// The lookup: class 0 stands for the run-time errors, and an entry is found
// under its own class only.
TEST(MessageTableTest, FindsAnEntryUnderItsOwnClassOnly) {
  EXPECT_EQ(MessageText(0, kOverflowError), "Overflow");
  EXPECT_EQ(MessageText(kConsoleMessageClass, kRedoFromStart),
            "Redo from start");
  EXPECT_EQ(MessageText(kStartupFailureClass, kOutOfMemory), "Out of memory");
  struct Case {
    uint8_t message_class;
    uint8_t number;
  } misses[] = {
      {kConsoleMessageClass, kOverflowError},  // a run-time error's number
      {kRunTimeErrorClass, kRedoFromStart},    // a console message's
      {0, kOutOfMemory},                       // a start-up failure's
      {kStartupFailureClass, kOverflowError},
      {kRunTimeErrorClass, 99},  // no entry at all
      {0x20, kOverflowError},    // no such class
  };
  for (const Case& c : misses) {
    EXPECT_EQ(MessageText(c.message_class, c.number), std::nullopt)
        << int{c.message_class} << "/" << int{c.number};
  }
  // A report of a number without an entry still has a text.
  EXPECT_EQ(ErrorText(99), "Unprintable error");
  EXPECT_EQ(ErrorText(kRedoFromStart), "Unprintable error");
}

// The hook slot as it is now, read by swapping it out and back.
internal::ErrorHook CurrentHook() {
  internal::ErrorHook hook = internal::SwapErrorHook(nullptr);
  internal::SwapErrorHook(hook);
  return hook;
}

TEST(CatchRaisedErrorTest, GivesTheNumberAndClearsTheHook) {
  bool went_on = false;
  EXPECT_EQ(CatchRaisedError([&] {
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
  // In the child: standard output to the file, standard input empty (so
  // that a key prompt cannot wait), and the console flags as given.
  void StartChild(bool console) {
    output_.SendHere();
    int input = open("/dev/null", O_RDONLY);
    dup2(input, STDIN_FILENO);
    close(input);
    SetConsoleFlags(console, console);
  }

  std::string Output() const { return output_.Bytes(); }

  unit_kit::OutputFile output_;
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
