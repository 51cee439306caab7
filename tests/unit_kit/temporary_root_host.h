// The folder that the tests' temporary folders are made in, by host.
#ifndef KORVAT_TESTS_UNIT_KIT_TEMPORARY_ROOT_HOST_H_
#define KORVAT_TESTS_UNIT_KIT_TEMPORARY_ROOT_HOST_H_

#include <filesystem>

namespace korvat::unit_kit {

// /tmp on the POSIX host and under Node (temporary_root_tmp.cc), whatever
// TMPDIR says, so that the folders' full names stay short and of the 8.3
// form; the system's temporary folder on Windows, on drive C: under Wine
// (temporary_root_windows.cc).
std::filesystem::path TemporaryRoot();

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_TEMPORARY_ROOT_HOST_H_
