// Whether the unit tests run on Windows, for a test whose expected result
// differs there for a reason of the host, which the test gives.
#ifndef KORVAT_TESTS_UNIT_KIT_WINDOWS_HOST_H_
#define KORVAT_TESTS_UNIT_KIT_WINDOWS_HOST_H_

namespace korvat::unit_kit {

// On Windows the system resolves the data file's names (case-blind, a long
// name by the short name that the system gave it), where the POSIX host and
// the browser match each component themselves.
#ifdef _WIN32
inline constexpr bool kWindowsHost = true;
#else
inline constexpr bool kWindowsHost = false;
#endif

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_WINDOWS_HOST_H_
