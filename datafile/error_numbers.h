/*
 * Names the numbers of the run-time errors that a data file can raise, so that code need not
 * repeat bare numbers; being inline constexpr, they can be included in many source files without
 * duplicate definitions.
 */
#ifndef KORVAT_DATAFILE_ERROR_NUMBERS_H_
#define KORVAT_DATAFILE_ERROR_NUMBERS_H_

#include <cstdint>

namespace korvat {

// The run-time errors that the data file raises.
inline constexpr uint8_t kIllegalFunctionCall = 5;
inline constexpr uint8_t kDeviceTimeout = 24;
inline constexpr uint8_t kBadFileNameOrNumber = 52;
// The file itself, as opposed to 76 for a directory leading to it.
inline constexpr uint8_t kFileNotFound = 53;
inline constexpr uint8_t kBadFileMode = 54;
inline constexpr uint8_t kFileAlreadyOpen = 55;
inline constexpr uint8_t kDeviceIoError = 57;
inline constexpr uint8_t kInputPastEndOfFile = 62;
inline constexpr uint8_t kBadFileName = 64;
inline constexpr uint8_t kDeviceUnavailable = 68;
inline constexpr uint8_t kPermissionDenied = 70;
inline constexpr uint8_t kDiskNotReady = 71;
inline constexpr uint8_t kDiskMediaError = 72;
inline constexpr uint8_t kPathFileAccessError = 75;
inline constexpr uint8_t kPathNotFound = 76;

}  // namespace korvat

#endif  // KORVAT_DATAFILE_ERROR_NUMBERS_H_
