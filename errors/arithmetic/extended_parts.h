// An ExtendedReal's encoding taken apart into its class and fields.
#ifndef KORVAT_ERRORS_ARITHMETIC_EXTENDED_PARTS_H_
#define KORVAT_ERRORS_ARITHMETIC_EXTENDED_PARTS_H_

#include <bit>
#include <cstdint>

#include "errors/arithmetic/extended_real.h"

namespace korvat {

// The classes of an ExtendedReal encoding and its fields taken apart, for
// the code that works on the fields themselves: the arithmetic and the loop
// counter.

inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
inline constexpr uint64_t kQuietBit = uint64_t{1} << 62;

// A finite value taken apart: (-1)^negative * significand *
// 2^(exponent - 16383 - 63), the significand shifted until bit 63 is set
// (or 0 for a zero). Subnormal operands thus get an exponent below 1.
struct Unpacked {
  bool negative;
  int exponent;
  uint64_t significand;
};

constexpr Unpacked Unpack(ExtendedReal x) {
  Unpacked u{x.negative(), x.biased_exponent(), x.significand()};
  if (u.significand == 0) return u;
  // A biased exponent of 0 scales like 1, with the integer bit clear.
  if (u.exponent == 0) u.exponent = 1;
  int shift = std::countl_zero(u.significand);
  u.significand <<= shift;
  u.exponent -= shift;
  return u;
}

// An encoding that the format does not support: an integer bit that is
// clear although the exponent is that of a normal, an infinity or a NaN.
// Such an operand is an invalid operation.
constexpr bool IsUnsupported(ExtendedReal x) {
  return x.biased_exponent() != 0 && (x.significand() & kIntegerBit) == 0;
}

// A normal finite value: an exponent field between the subnormals and the
// infinities, and the integer bit set. Its fields are already unpacked.
constexpr bool IsNormal(ExtendedReal x) {
  return x.biased_exponent() != 0 && !x.IsNotFinite() &&
         (x.significand() & kIntegerBit) != 0;
}

constexpr bool IsNaN(ExtendedReal x) {
  return x.IsNotFinite() && (x.significand() << 1) != 0;
}

constexpr bool IsInfinity(ExtendedReal x) {
  return x.IsNotFinite() && (x.significand() << 1) == 0;
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_EXTENDED_PARTS_H_
