// The one rounding of the arithmetic: to nearest, ties to even.
#ifndef KORVAT_ERRORS_ARITHMETIC_ROUND_TO_NEAREST_H_
#define KORVAT_ERRORS_ARITHMETIC_ROUND_TO_NEAREST_H_

#include <cstdint>

#include "errors/arithmetic/wide_bits.h"

namespace korvat {

// The one rounding of the arithmetic, behind every operation, every
// conversion to a narrower format, the loop counter's index and the
// in-register products of the number conversions: bits / 2^drop rounded to
// nearest with ties to even, for 1 <= drop < the width of Bits (uint64_t
// or WideBits, whichever holds the bits). `sticky` says that
// further non-zero bits lie below `bits`, so that an exact half is more than
// half. The result may carry into one bit more than bits / 2^drop has; the
// caller renormalises.
template <typename Bits>
constexpr Bits RoundToNearestEven(Bits bits, int drop, bool sticky) {
  const Bits kept = bits >> drop;
  const Bits below = bits & ((Bits{1} << drop) - 1);
  const Bits half = Bits{1} << (drop - 1);
  // Up when below the kept bits lies more than half a unit, or exactly half
  // and the kept bits are odd or more bits follow: that is when below plus
  // that one bit exceeds half, which the sum below carries into bit `drop`.
  // No branch, so the cost does not depend on the bits.
  const Bits tie_breaker = (kept & 1) | Bits{sticky};
  return kept + ((below + tie_breaker + (half - 1)) >> drop);
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_ROUND_TO_NEAREST_H_
