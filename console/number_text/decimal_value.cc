// The value of a scanned decimal number, scaled by the PowerOfTenTable.
#include "console/number_text/decimal_value.h"

#include <bit>
#include <cstdint>

#include "console/number_text/power_of_ten.h"
#include "errors/arithmetic/extended_real.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

// The power of ten of the mantissa integer is kept to this range; beyond
// it every value is 0 or an overflow already.
constexpr int kLeastScale = -346;
constexpr int kGreatestScale = 314;

// (2 - 2^-54) * 2^1023, the least value that rounds to infinity in
// binary64: biased exponent 16383 + 1023, significand 2^64 - 2^9.
constexpr uint16_t kBinary64LimitExponent = ExtendedReal::kExponentBias + 1023;
constexpr uint64_t kBinary64LimitSignificand = ~uint64_t{0} << 9;

}  // namespace

Single ScaledDecimalValue(const DecimalScan& number, FailurePoint where) {
  // No significant digit: +0, whatever the sign.
  if (number.digit_count == 0) return Single();
  // M: the significant digits padded to 18, below 10^18 and so exact.
  uint64_t m = number.digits *
               kWholePowersOfTen[kSignificantDigits - number.digit_count];
  // M * 10^s is the mantissa: 0.d1d2... * 10^point_exponent, times 10^exponent.
  int s = number.point_exponent - kSignificantDigits + number.exponent;
  if (s < kLeastScale) s = kLeastScale;
  if (s > kGreatestScale) s = kGreatestScale;
  // M exactly as a normal ExtendedReal (M >= 10^17), then scaled.
  const int leading_zeros = std::countl_zero(m);
  const NormalValue v = ScaleNormal(
      {m << leading_zeros, ExtendedReal::kExponentBias + 63 - leading_zeros},
      s);

  if (v.biased_exponent > kBinary64LimitExponent ||
      (v.biased_exponent == kBinary64LimitExponent &&
       v.significand >= kBinary64LimitSignificand)) {
    RaiseError(kOverflowError, where);
  }
  // Rounded to binary64 and from there, by the store rule, to Single; the
  // store raises error 6 when the Single rounding overflows.
  const ExtendedReal scaled = ExtendedReal::FromParts(
      number.negative, static_cast<uint16_t>(v.biased_exponent), v.significand);
  return StoreThroughBinary64(scaled, where);
}

}  // namespace korvat
