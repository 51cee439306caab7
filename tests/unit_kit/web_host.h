// Whether the unit tests run as WebAssembly (under Node), for the tests
// that need what that host lacks to skip with their reason.
#ifndef KORVAT_TESTS_UNIT_KIT_WEB_HOST_H_
#define KORVAT_TESTS_UNIT_KIT_WEB_HOST_H_

namespace korvat::unit_kit {

// The WebAssembly build runs without threads, processes, signals and
// pseudo-terminals, and writes its standard streams through the JavaScript
// side (host/web_bridge_web.h) rather than the descriptors: a test of
// these skips there, and says which it needs.
#ifdef __EMSCRIPTEN__
inline constexpr bool kWebAssemblyHost = true;
#else
inline constexpr bool kWebAssemblyHost = false;
#endif

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_WEB_HOST_H_
