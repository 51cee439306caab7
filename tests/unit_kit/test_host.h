// Which host the unit tests run on, for the tests whose result or whose
// very running depends on it, each with the host's reason.
#ifndef KORVAT_TESTS_UNIT_KIT_TEST_HOST_H_
#define KORVAT_TESTS_UNIT_KIT_TEST_HOST_H_

namespace korvat::unit_kit {

// The WebAssembly build (under Node) runs without threads, processes,
// signals and pseudo-terminals, and writes its standard streams through the
// JavaScript side (host/web_bridge_web.h) rather than the descriptors: a
// test of these skips there, and says which it needs.
//
// On Windows the system resolves the data file's names (case-blind, a long
// name by the short name that the system gave it), where the POSIX host and
// the browser match each component themselves.
#ifdef __EMSCRIPTEN__
inline constexpr bool kWebAssemblyHost = true;
#else
inline constexpr bool kWebAssemblyHost = false;
#endif
#ifdef _WIN32
inline constexpr bool kWindowsHost = true;
#else
inline constexpr bool kWindowsHost = false;
#endif

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_TEST_HOST_H_
