// The MessageTable's classes and numbers, and the texts looked up in it.
#ifndef KORVAT_ERRORS_PROGRAM_END_MESSAGE_TABLE_H_
#define KORVAT_ERRORS_PROGRAM_END_MESSAGE_TABLE_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvat {

// Message classes of the MessageTable.
inline constexpr uint8_t kRunTimeErrorClass = 0x10;
inline constexpr uint8_t kConsoleMessageClass = 0x80;
inline constexpr uint8_t kStartupFailureClass = 0x98;

// Numbers of the console messages and report pieces (class 0x80).
inline constexpr uint8_t kRedoFromStart = 0;
inline constexpr uint8_t kHitAnyKey = 7;
inline constexpr uint8_t kInPiece = 8;
inline constexpr uint8_t kModulePiece = 11;
inline constexpr uint8_t kAtAddressPiece = 12;
inline constexpr uint8_t kBreakMessage = 13;

// Number of the one start-up failure (class 0x98).
inline constexpr uint8_t kOutOfMemory = 2;

// The text shown for a run-time error number without an entry of its own.
inline constexpr uint8_t kUnprintableError = 255;

// The text of the first MessageTable entry whose class and number match;
// a class of 0 stands for the run-time error class 0x10.
std::optional<std::string_view> MessageText(uint8_t message_class,
                                            uint8_t number);

// The text of a run-time error as the report shows it: its own entry, or
// "Unprintable error" for a number without one.
std::string_view ErrorText(uint8_t number);

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_MESSAGE_TABLE_H_
