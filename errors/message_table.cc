/*
 * Turns a message class and number into fixed text by a linear search of one constant table.
 * MessageText does the search and reports a miss as an empty optional; ErrorText builds on it for
 * run-time errors and replaces a miss with a general text. The table never changes, and the
 * returned views point at string literals, so they stay valid for the whole run.
 */
#include "errors/message_table.h"

#include <array>

namespace korvat {
namespace {

// A row is identified by class and number together; a second row with the same pair would never be
// reached.
struct Message {
  uint8_t number;
  uint8_t message_class;
  std::string_view text;
};

// Searched from the front; the first match wins.
constexpr std::array kMessageTable = {
    Message{5, kRunTimeErrorClass, "Illegal function call"},
    Message{6, kRunTimeErrorClass, "Overflow"},
    Message{11, kRunTimeErrorClass, "Division by zero"},
    Message{13, kRunTimeErrorClass, "Type mismatch"},
    Message{14, kRunTimeErrorClass, "Out of string space"},
    Message{24, kRunTimeErrorClass, "Device timeout"},
    Message{52, kRunTimeErrorClass, "Bad file name or number"},
    Message{53, kRunTimeErrorClass, "File not found"},
    Message{54, kRunTimeErrorClass, "Bad file mode"},
    Message{55, kRunTimeErrorClass, "File already open"},
    Message{57, kRunTimeErrorClass, "Device I/O error"},
    Message{62, kRunTimeErrorClass, "Input past end of file"},
    Message{64, kRunTimeErrorClass, "Bad file name"},
    Message{68, kRunTimeErrorClass, "Device unavailable"},
    Message{70, kRunTimeErrorClass, "Permission denied"},
    Message{71, kRunTimeErrorClass, "Disk not ready"},
    Message{72, kRunTimeErrorClass, "Disk-media error"},
    Message{75, kRunTimeErrorClass, "Path/File access error"},
    Message{76, kRunTimeErrorClass, "Path not found"},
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
  // Replaced before the search because the loop compares classes exactly: class 0 with number 6
  // finds "Overflow".
  if (message_class == 0) message_class = kRunTimeErrorClass;
  for (const Message& message : kMessageTable) {
    if (message.message_class == message_class && message.number == number) {
      return message.text;
    }
  }
  return std::nullopt;
}

std::string_view ErrorText(uint8_t number) {
  if (auto text = MessageText(kRunTimeErrorClass, number)) return *text;
  // Dereferenced unchecked, so the table must keep its kUnprintableError row in the run-time
  // class. Number 99 has no row and ends here with "Unprintable error".
  return *MessageText(kRunTimeErrorClass, kUnprintableError);
}

}  // namespace korvat
