// The numbers of the run-time errors that the program raises.
#ifndef KORVAT_ERRORS_PROGRAM_END_ERROR_NUMBERS_H_
#define KORVAT_ERRORS_PROGRAM_END_ERROR_NUMBERS_H_

#include <cstdint>

namespace korvat {

// The numbers of the run-time errors that the program raises, each with its
// text in the MessageTable.
inline constexpr uint8_t kIllegalFunctionCallError = 5;
inline constexpr uint8_t kOverflowError = 6;
inline constexpr uint8_t kDivisionByZeroError = 11;
inline constexpr uint8_t kTypeMismatchError = 13;
inline constexpr uint8_t kOutOfStringSpaceError = 14;
inline constexpr uint8_t kDeviceTimeoutError = 24;
inline constexpr uint8_t kBadFileNameOrNumberError = 52;
inline constexpr uint8_t kFileNotFoundError = 53;
inline constexpr uint8_t kBadFileModeError = 54;
inline constexpr uint8_t kFileAlreadyOpenError = 55;
inline constexpr uint8_t kDeviceIoError = 57;
inline constexpr uint8_t kInputPastEndOfFileError = 62;
inline constexpr uint8_t kBadFileNameError = 64;
inline constexpr uint8_t kDeviceUnavailableError = 68;
inline constexpr uint8_t kPermissionDeniedError = 70;
inline constexpr uint8_t kDiskNotReadyError = 71;
inline constexpr uint8_t kDiskMediaError = 72;
inline constexpr uint8_t kPathFileAccessError = 75;
inline constexpr uint8_t kPathNotFoundError = 76;

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_ERROR_NUMBERS_H_
