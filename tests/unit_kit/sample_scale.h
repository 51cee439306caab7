// The one switch for the size of the tests' large random samples. The
// sanitizers and unoptimised code run such loops many times slower, so
// those builds run a part of each sample: the same cases, fewer of them.
#ifndef KORVAT_TESTS_UNIT_KIT_SAMPLE_SCALE_H_
#define KORVAT_TESTS_UNIT_KIT_SAMPLE_SCALE_H_

namespace korvat::unit_kit {

// Set by CMake for every test that links the kit when KORVAT_SANITIZE
// names sanitizers.
#if defined(KORVAT_SANITIZED_BUILD) && KORVAT_SANITIZED_BUILD
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

#if defined(__OPTIMIZE__)
inline constexpr bool kOptimizedBuild = true;
#else
inline constexpr bool kOptimizedBuild = false;
#endif

// `full` cases cut down for this build: by `sanitized` under the
// sanitizers, by `unoptimised` in a build without optimisation, whole
// otherwise.
constexpr int ScaledSample(int full, int sanitized, int unoptimised) {
  return kSanitizedBuild   ? full / sanitized
         : kOptimizedBuild ? full
                           : full / unoptimised;
}

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_SAMPLE_SCALE_H_
