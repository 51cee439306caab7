// The MessageTable: the text of every error and console message.
#include "errors/program_end/message_table.h"

#include <array>

#include "errors/program_end/error_numbers.h"

namespace korvat {
namespace {

// The number alone does not identify a row: 13 is "Type mismatch" in class 0x10 and "*Break*" in
// class 0x80.
struct Message {
  uint8_t number;
  uint8_t message_class;
  // Kept with its leading and trailing spaces, because ReportText joins the pieces without adding
  // any: error 6 at offset 0x0600 starts "Overflow in module KORVAT".
  std::string_view text;
};

// Searched from the front; the first match wins.
constexpr std::array kMessageTable = {
    Message{kIllegalFunctionCallError, kRunTimeErrorClass,
            "Illegal function call"},
    Message{kOverflowError, kRunTimeErrorClass, "Overflow"},
    Message{kDivisionByZeroError, kRunTimeErrorClass, "Division by zero"},
    Message{kTypeMismatchError, kRunTimeErrorClass, "Type mismatch"},
    Message{kOutOfStringSpaceError, kRunTimeErrorClass, "Out of string space"},
    Message{kDeviceTimeoutError, kRunTimeErrorClass, "Device timeout"},
    Message{kBadFileNameOrNumberError, kRunTimeErrorClass,
            "Bad file name or number"},
    Message{kFileNotFoundError, kRunTimeErrorClass, "File not found"},
    Message{kBadFileModeError, kRunTimeErrorClass, "Bad file mode"},
    Message{kFileAlreadyOpenError, kRunTimeErrorClass, "File already open"},
    Message{kDeviceIoError, kRunTimeErrorClass, "Device I/O error"},
    Message{kInputPastEndOfFileError, kRunTimeErrorClass,
            "Input past end of file"},
    Message{kBadFileNameError, kRunTimeErrorClass, "Bad file name"},
    Message{kDeviceUnavailableError, kRunTimeErrorClass, "Device unavailable"},
    Message{kPermissionDeniedError, kRunTimeErrorClass, "Permission denied"},
    Message{kDiskNotReadyError, kRunTimeErrorClass, "Disk not ready"},
    Message{kDiskMediaError, kRunTimeErrorClass, "Disk-media error"},
    Message{kPathFileAccessError, kRunTimeErrorClass, "Path/File access error"},
    Message{kPathNotFoundError, kRunTimeErrorClass, "Path not found"},
    Message{kUnprintableError, kRunTimeErrorClass, "Unprintable error"},
    Message{kRedoFromStart, kConsoleMessageClass, "Redo from start"},
    Message{kHitAnyKey, kConsoleMessageClass,
            "Hit any key to return to system"},
    Message{kInPiece, kConsoleMessageClass, " in "},
    Message{kModulePiece, kConsoleMessageClass, "module "},
    Message{kAtAddressPiece, kConsoleMessageClass, " at address "},
    Message{kBreakMessage, kConsoleMessageClass, "*Break*"},
    Message{kOutOfMemory, kStartupFailureClass, "Out of memory"},
};

}  // namespace

std::optional<std::string_view> MessageText(uint8_t message_class,
                                            uint8_t number) {
  // No row has class 0, so without this step such a request would find nothing.
  if (message_class == 0) message_class = kRunTimeErrorClass;
  for (const Message& message : kMessageTable) {
    if (message.message_class == message_class && message.number == number) {
      return message.text;
    }
  }
  // EndText tests for this miss when it looks up a start-up failure, but EndText and ReportText
  // dereference the console pieces unchecked, so removing one of those rows breaks them.
  return std::nullopt;
}

// The search stays within the run-time class, so a number used only by another class counts as
// unknown: 2 gives "Unprintable error", not "Out of memory".
std::string_view ErrorText(uint8_t number) {
  if (auto text = MessageText(kRunTimeErrorClass, number)) return *text;
  // Relies on the row for 255 being in the table; without it this would dereference an empty
  // optional, which is undefined behaviour.
  return *MessageText(kRunTimeErrorClass, kUnprintableError);
}

}  // namespace korvat
