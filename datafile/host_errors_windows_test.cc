// Each Windows error code as an open, a read and a close meet it.
#include "datafile/host_errors_windows.h"

#include <gtest/gtest.h>

#include "errors/program_end/error_numbers.h"

namespace korvat {
namespace {

// One system error code as each request meets it: an open, a read or close
// of a file, a read or close of a character device.
struct Case {
  const char* meaning;
  DWORD code;
  uint8_t open;
  uint8_t file_transfer;
  uint8_t device_transfer;
};

const Case kCases[] = {
    // The failures of the file system: an open tells them apart; after the
    // open only a share or lock conflict has a number of its own.
    {"missing file", ERROR_FILE_NOT_FOUND, kFileNotFoundError,
     kPathFileAccessError, kDeviceIoError},
    {"missing directory", ERROR_PATH_NOT_FOUND, kPathNotFoundError,
     kPathFileAccessError, kDeviceIoError},
    {"access refused", ERROR_ACCESS_DENIED, kPathFileAccessError,
     kPathFileAccessError, kDeviceIoError},
    {"share conflict", ERROR_SHARING_VIOLATION, kPermissionDeniedError,
     kPermissionDeniedError, kDeviceIoError},
    {"lock conflict", ERROR_LOCK_VIOLATION, kPermissionDeniedError,
     kPermissionDeniedError, kDeviceIoError},
    {"no handle left", ERROR_TOO_MANY_OPEN_FILES, kFileNotFoundError,
     kPathFileAccessError, kDeviceIoError},
    {"no code of its own", ERROR_INVALID_PARAMETER, kFileNotFoundError,
     kPathFileAccessError, kDeviceIoError},
    // The drive's own failures: the same number whatever the request; a
    // character device has only its timeout and its I/O error.
    {"no medium", ERROR_NOT_READY, kDiskNotReadyError, kDiskNotReadyError,
     kDeviceTimeoutError},
    {"unknown medium", ERROR_NOT_DOS_DISK, kDiskMediaError, kDiskMediaError,
     kDeviceIoError},
    {"missing unit", ERROR_BAD_UNIT, kDeviceUnavailableError,
     kDeviceUnavailableError, kDeviceIoError},
    {"write-protected", ERROR_WRITE_PROTECT, kPermissionDeniedError,
     kPermissionDeniedError, kDeviceIoError},
    {"data error", ERROR_CRC, kDeviceIoError, kDeviceIoError, kDeviceIoError},
    {"general failure", ERROR_GEN_FAILURE, kDeviceIoError, kDeviceIoError,
     kDeviceIoError},
    {"device timeout", ERROR_SEM_TIMEOUT, kDeviceTimeoutError,
     kPathFileAccessError, kDeviceTimeoutError},
};

TEST(HostErrorsTest, EachRequestMapsTheCodeToItsOwnError) {
  for (const Case& c : kCases) {
    EXPECT_EQ(OpenErrorOfCode(c.code), c.open) << c.meaning;
    EXPECT_EQ(TransferErrorOfCode(c.code, false), c.file_transfer) << c.meaning;
    EXPECT_EQ(TransferErrorOfCode(c.code, true), c.device_transfer)
        << c.meaning;
  }
}

}  // namespace
}  // namespace korvat
