// The ends of the run as they are raised and caught, the texts they write
// and the statuses they give; the run finishes them (fit/run_test.cc).
#include "errors/program_end/run_end.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "errors/program_end/error_numbers.h"
#include "errors/program_end/message_table.h"

namespace korvat {
namespace {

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

// The end that `raise` throws, as the run's owner catches it.
template <typename Raise>
EndOfRun Raised(Raise raise) {
  try {
    raise();
  } catch (const EndOfRun& end) {
    return end;
  }
  ADD_FAILURE() << "nothing was raised";
  return EndOfRun{};
}

// Each of the four ways to end the run raises its end, with the ErrorCode,
// the text and the status that the run finishes it with.
TEST(EndOfRunTest, EachEndHasItsCodeTextAndStatus) {
  struct Case {
    const char* name;
    EndOfRun end;
    EndOfRun::Kind kind;
    uint16_t code;
    std::string text;
    int status;
    bool key_prompt;
  } cases[] = {
      {"error 53", Raised([] { RaiseError(53, AtOffset(0x0412)); }),
       EndOfRun::Kind::kError, 0x0035,
       "\r\nFile not found in module KORVAT   at address 1C4F:0412\r\n", 53,
       true},
      {"error 6", Raised([] {
         RaiseError(6, FailurePoint{0x00A0, 0xBEEF});
       }),
       EndOfRun::Kind::kError, 0x0006,
       "\r\nOverflow in module KORVAT   at address 00A0:BEEF\r\n", 6, true},
      {"break", Raised([] { BreakProgram(); }), EndOfRun::Kind::kBreak, 0x800D,
       "*Break*", 130, true},
      {"normal", Raised([] { EndProgram(); }), EndOfRun::Kind::kNormal, 0, "",
       0, false},
      {"start-up failure", Raised([] { ReportStartupFailure(kOutOfMemory); }),
       EndOfRun::Kind::kStartupFailure, 0x9802, "\r\nOut of memory\r\n",
       kOutOfMemory, false},
      // A start-up failure without a text of its own still has a line.
      {"start-up failure 99", Raised([] { ReportStartupFailure(99); }),
       EndOfRun::Kind::kStartupFailure, 0x9863, "\r\nUnprintable error\r\n", 99,
       false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.end.kind, c.kind) << c.name;
    EXPECT_EQ(c.end.ErrorCode(), c.code) << c.name;
    EXPECT_EQ(EndText(c.end), c.text) << c.name;
    EXPECT_EQ(ExitStatus(c.end.ErrorCode()), c.status) << c.name;
    EXPECT_EQ(EndShowsKeyPrompt(c.end.ErrorCode()), c.key_prompt) << c.name;
  }
}

// The status is the number in the low byte whatever the class, but for the
// break alone: a console message of another number is no break.
TEST(EndOfRunTest, ExitStatusOfOtherCodes) {
  EXPECT_EQ(ExitStatus(0x00FF), 255);
  EXPECT_EQ(ExitStatus(0x800C), 12);
  EXPECT_EQ(ExitStatus(0x980D), 13);
  EXPECT_TRUE(EndShowsKeyPrompt(0x0001));
  EXPECT_TRUE(EndShowsKeyPrompt(0x97FF));
  EXPECT_FALSE(EndShowsKeyPrompt(0x9800));
}

TEST(CatchRaisedErrorTest, GivesTheNumberOfTheErrorAndAbandonsTheOperation) {
  bool went_on = false;
  EXPECT_EQ(CatchRaisedError([&] {
              RaiseError(62, AtOffset(0x0200));
              went_on = true;
            }),
            62);
  EXPECT_FALSE(went_on) << "the raising operation is abandoned";

  bool ran = false;
  EXPECT_EQ(CatchRaisedError([&] { ran = true; }), std::nullopt);
  EXPECT_TRUE(ran);

  // A catch inside a catch: the inner takes its error, the outer goes on
  // and takes the next one.
  std::optional<uint8_t> inner;
  EXPECT_EQ(CatchRaisedError([&] {
              inner = CatchRaisedError([] { RaiseError(13, AtOffset(0)); });
              RaiseError(6, AtOffset(0));
            }),
            6);
  EXPECT_EQ(inner, 13);
}

// Only a numbered error is caught: every other end of the run, and any
// other exception, goes on to the run's owner unchanged, through nested
// catches too.
TEST(CatchRaisedErrorTest, LetsEveryOtherEndAndExceptionThrough) {
  struct Case {
    const char* name;
    void (*raise)();
    EndOfRun::Kind kind;
    uint8_t number;
  } cases[] = {
      {"break", [] { BreakProgram(); }, EndOfRun::Kind::kBreak, 0},
      {"normal", [] { EndProgram(); }, EndOfRun::Kind::kNormal, 0},
      {"start-up failure", [] { ReportStartupFailure(kOutOfMemory); },
       EndOfRun::Kind::kStartupFailure, kOutOfMemory},
  };
  for (const Case& c : cases) {
    bool outer_went_on = false;
    EndOfRun end = Raised([&] {
      CatchRaisedError([&] {
        CatchRaisedError(c.raise);
        outer_went_on = true;
      });
    });
    EXPECT_EQ(end.kind, c.kind) << c.name;
    EXPECT_EQ(end.number, c.number) << c.name;
    EXPECT_FALSE(outer_went_on) << c.name;
  }
  EXPECT_THROW(CatchRaisedError([] { throw std::runtime_error("other"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace korvat
