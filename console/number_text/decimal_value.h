// The value of a scanned decimal number: by the table, or the quicker way.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_VALUE_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_VALUE_H_

#include <bit>
#include <cstdint>

#include "console/number_text/decimal_scan.h"
#include "console/number_text/power_of_ten.h"
#include "errors/arithmetic/bit_cast.h"
#include "errors/arithmetic/round_to_nearest.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The value of a scanned decimal number by the PowerOfTenTable: the
// significant digits padded to 18 as an ExtendedReal, scaled by its power
// of ten, rounded to binary64 and from there to Single. Raises error 6 for
// a value beyond binary64 or Single.
Single ScaledDecimalValue(const DecimalScan& number, FailurePoint where);

// The same value for a number whose digits, as an integer d below 2^53,
// times 10^e are d * 10^e < 2^53 (e >= 0) or d / 10^f (1 <= f <= 19), and
// whose value is not near a binary64 tie; false for any other.
//
// Why both give one result. The table's value r is v = d * 10^e times at
// most six factors (1 + x), |x| <= 2^-64: the padded digits are exact, each
// of the at most three entries is the nearest 64-bit significand to its
// power, and each product is rounded to 64 bits. So |r / v - 1| < 2^-61.
// When no binary64 midpoint lies within v * 2^-61 of v, r and v round to
// the same binary64 q, and the rounding of q to Single is the host's
// conversion (to nearest, ties to even). Then:
//  - d * 10^e < 2^53 is a binary64 itself, at least v * 2^-54 from every
//    midpoint;
//  - d / 10^f, correctly rounded by the host's division to q = Q * 2^t,
//    is checked exactly: D = Q * 10^f - d * 2^-t is (q - v) * 10^f * 2^-t,
//    the midpoints next to q lie at +-10^f / 2 on that scale (for Q a power
//    of two the one below at 10^f / 4: left to the table), and v * 2^-61 is
//    below 10^f / 128 there. The value is taken when 2|D| + 10^f / 32 <
//    10^f, which leaves more than 10^f / 128 to each midpoint.
// Both ranges lie far inside the normal Singles: no overflow, no
// subnormal.
inline bool QuickDecimalValue(const DecimalScan& number, Single& value) {
  // 2^53: below it every integer is a binary64.
  constexpr uint64_t kExactIntegers = uint64_t{1} << 53;
  // 10^0 .. 10^19: the powers of ten that are binary64 values; as 64-bit
  // integers they are kWholePowersOfTen.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                       1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                       1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
  const uint64_t d = number.digits;
  const int e = number.point_exponent - number.digit_count + number.exponent;
  if (d >= kExactIntegers || e < -19 || e > 15) return false;
  const double digits = static_cast<double>(d);
  double q;
  if (e >= 0) {
    q = digits * kPowers[e];
    // The product rounds to 2^53 or more exactly when it is that large;
    // below, it is exact.
    if (q >= static_cast<double>(kExactIntegers)) return false;
  } else {
    const int f = -e;
    q = digits / kPowers[f];
    const uint64_t bits = BitCast<uint64_t>(q);
    // Fraction field (52 bits) and biased exponent (bias 1075 with the
    // fraction read as an integer): q = Q * 2^t, t <= 0 as q < 2^53.
    constexpr uint64_t kFraction = (uint64_t{1} << 52) - 1;
    const uint64_t fraction = bits & kFraction;
    const uint64_t significand = fraction | (uint64_t{1} << 52);
    const int shift = 1075 - static_cast<int>(bits >> 52);
    const uint64_t power = kWholePowersOfTen[f];
    // Q * 10^f < 2^53 * 2^64 and d * 2^-t is within 10^f / 2 of it: both
    // fit 128 bits.
    const WideBits above = static_cast<WideBits>(significand) * power;
    const WideBits below = static_cast<WideBits>(d) << shift;
    const WideBits distance = above >= below ? above - below : below - above;
    if (2 * distance + (power >> 5) >= power) return false;
    if (fraction == 0 && above > below) return false;
  }
  value = Single(static_cast<float>(q));
  return true;
}

// The value of a scanned decimal number: the quick way when it applies,
// else by the table.
inline Single DecimalValue(const DecimalScan& number, FailurePoint where) {
  Single value;
  if (number.digit_count != 0 && QuickDecimalValue(number, value)) {
    return number.negative ? Single::FromBits(value.bits() | 0x80000000u)
                           : value;
  }
  return ScaledDecimalValue(number, where);
}

}  // namespace korvat

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_DECIMAL_VALUE_H_
