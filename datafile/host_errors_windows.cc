// The Windows system's error codes as the data file's run-time errors.
#include "datafile/host_errors_windows.h"

#include "errors/program_end/error_numbers.h"

namespace korvat {
namespace {

// What a system error code says went wrong, in the terms of the data
// file's errors.
enum class Failure : uint8_t {
  kMissingFile,    // the name does not exist in its directory
  kMissingPath,    // a directory named on the way does not exist
  kAccessRefused,  // a directory named as the file, or no right to read
  kShareOrLock,    // another program holds the file or a part of it
  kNotReady,       // no medium in the drive, or the device is not ready
  kUnknownMedium,  // the drive cannot make out its medium
  kMissingUnit,    // the drive or the device asked for is not there
  kWriteProtect,   // refused as write-protected
  kDeviceFailure,  // a fault of the drive or the device itself
  kTimeout,        // the device did not answer in time
};

struct Row {
  DWORD code;
  Failure failure;
};

// The codes that CreateFileW, ReadFile and CloseHandle give, each with what
// it means here. A code without a row is an open's "anything else" (53),
// and a read's or a close's failure of another kind (75, on a device 57).
constexpr Row kRows[] = {
    {ERROR_FILE_NOT_FOUND, Failure::kMissingFile},
    // A file name longer than the volume takes, or one it refuses: no such
    // file can be there.
    {ERROR_INVALID_NAME, Failure::kMissingFile},
    {ERROR_PATH_NOT_FOUND, Failure::kMissingPath},
    // A file named as a directory on the way ("C:\DATA.TXT\X").
    {ERROR_DIRECTORY, Failure::kMissingPath},
    {ERROR_BAD_PATHNAME, Failure::kMissingPath},
    // A drive letter with no volume behind it, reached from its root.
    {ERROR_INVALID_DRIVE, Failure::kMissingPath},
    // A directory named as the file, read access refused, or a file that
    // the system holds for itself.
    {ERROR_ACCESS_DENIED, Failure::kAccessRefused},
    {ERROR_INVALID_ACCESS, Failure::kAccessRefused},
    {ERROR_CANT_ACCESS_FILE, Failure::kAccessRefused},
    {ERROR_SHARING_VIOLATION, Failure::kShareOrLock},
    {ERROR_LOCK_VIOLATION, Failure::kShareOrLock},
    {ERROR_SHARING_BUFFER_EXCEEDED, Failure::kShareOrLock},
    {ERROR_NOT_READY, Failure::kNotReady},
    {ERROR_NO_MEDIA_IN_DRIVE, Failure::kNotReady},
    {ERROR_NOT_DOS_DISK, Failure::kUnknownMedium},
    {ERROR_UNRECOGNIZED_MEDIA, Failure::kUnknownMedium},
    {ERROR_WRONG_DISK, Failure::kUnknownMedium},
    {ERROR_BAD_UNIT, Failure::kMissingUnit},
    {ERROR_DEV_NOT_EXIST, Failure::kMissingUnit},
    {ERROR_DEVICE_NOT_CONNECTED, Failure::kMissingUnit},
    {ERROR_WRITE_PROTECT, Failure::kWriteProtect},
    // A data (CRC) error, seek error, missing sector, read or write fault
    // and general failure are all faults of the drive itself.
    {ERROR_CRC, Failure::kDeviceFailure},
    {ERROR_SEEK, Failure::kDeviceFailure},
    {ERROR_SECTOR_NOT_FOUND, Failure::kDeviceFailure},
    {ERROR_READ_FAULT, Failure::kDeviceFailure},
    {ERROR_WRITE_FAULT, Failure::kDeviceFailure},
    {ERROR_GEN_FAILURE, Failure::kDeviceFailure},
    {ERROR_BAD_COMMAND, Failure::kDeviceFailure},
    {ERROR_IO_DEVICE, Failure::kDeviceFailure},
    {ERROR_SEM_TIMEOUT, Failure::kTimeout},
    {ERROR_TIMEOUT, Failure::kTimeout},
};

bool FailureOf(DWORD code, Failure& failure) {
  for (const Row& row : kRows) {
    if (row.code == code) {
      failure = row.failure;
      return true;
    }
  }
  return false;
}

// The failures that the drive reports below the file system give the same
// error whatever request was under way.
bool DriveError(Failure failure, uint8_t& error) {
  switch (failure) {
    case Failure::kNotReady:
      error = kDiskNotReadyError;
      return true;
    case Failure::kUnknownMedium:
      error = kDiskMediaError;
      return true;
    case Failure::kMissingUnit:
      error = kDeviceUnavailableError;
      return true;
    case Failure::kWriteProtect:
    case Failure::kShareOrLock:
      error = kPermissionDeniedError;
      return true;
    case Failure::kDeviceFailure:
      error = kDeviceIoError;
      return true;
    default:
      return false;
  }
}

}  // namespace

uint8_t OpenErrorOfCode(DWORD code) {
  Failure failure;
  if (!FailureOf(code, failure)) return kFileNotFoundError;
  uint8_t error;
  if (DriveError(failure, error)) return error;
  switch (failure) {
    case Failure::kMissingPath:
      return kPathNotFoundError;
    case Failure::kAccessRefused:
      return kPathFileAccessError;
    case Failure::kTimeout:
      return kDeviceTimeoutError;
    default:
      return kFileNotFoundError;
  }
}

uint8_t TransferErrorOfCode(DWORD code, bool character_device) {
  Failure failure;
  bool known = FailureOf(code, failure);
  if (character_device) {
    bool not_ready = known && (failure == Failure::kNotReady ||
                               failure == Failure::kTimeout);
    return not_ready ? kDeviceTimeoutError : kDeviceIoError;
  }
  uint8_t error;
  if (known && DriveError(failure, error)) return error;
  return kPathFileAccessError;
}

}  // namespace korvat
