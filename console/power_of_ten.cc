#include "console/power_of_ten.h"

namespace korvat {
namespace {

constexpr ExtendedReal FromEntry(PowerOfTenEntry entry) {
  return ExtendedReal::FromParts(false, entry.biased_exponent,
                                 entry.significand);
}

// The largest scaling, 10^(+-383), moves the exponent by less than 1300:
// a normal value this far inside the range keeps every product normal.
constexpr int kScalingExponentRoom = 1300;

bool ScalesInRegisters(ExtendedReal y, unsigned magnitude) {
  return magnitude <= kLargestTablePower && y.faults() == kNoFault &&
         (y.significand() >> 63) != 0 &&
         y.biased_exponent() >= kScalingExponentRoom &&
         y.biased_exponent() <=
             ExtendedReal::kMaxBiasedExponent - kScalingExponentRoom;
}

// Once a product is a zero, an infinity or a NaN, further products with
// positive finite powers leave it as it is.
bool StaysAsItIs(ExtendedReal y) { return y.IsZero() || y.IsNotFinite(); }

}  // namespace

ExtendedReal ScaleByPowerOfTen(ExtendedReal y, int k) {
  if (k == 0) return y;
  const bool positive = k > 0;
  unsigned magnitude =
      positive ? static_cast<unsigned>(k) : 0u - static_cast<unsigned>(k);
  if (ScalesInRegisters(y, magnitude)) {
    NormalValue scaled = ScaleNormal({y.significand(), y.biased_exponent()}, k);
    return ExtendedReal::FromParts(
        y.negative(), static_cast<uint16_t>(scaled.biased_exponent),
        scaled.significand);
  }
  // Zeros, infinities, NaNs, faulted values, values near the ends of the
  // range and powers beyond the table take the general arithmetic, with the
  // same entries in the same order.
  const PowerOfTenRows& rows =
      positive ? kPositivePowersOfTen : kNegativePowersOfTen;
  const PowerOfTenEntry& largest = rows.sixty_fours[4];  // 10^(+-320)
  while (magnitude > kLargestTablePower) {
    y = y * FromEntry(largest);
    magnitude -= 320;
    if (StaysAsItIs(y)) return y;
  }
  const unsigned k0 = magnitude & 7;
  const unsigned k1 = (magnitude >> 3) & 7;
  const unsigned k2 = magnitude >> 6;
  if (k0 != 0) y = y * FromEntry(rows.ones[k0 - 1]);
  if (k1 != 0) y = y * FromEntry(rows.eights[k1 - 1]);
  if (k2 != 0) y = y * FromEntry(rows.sixty_fours[k2 - 1]);
  return y;
}

}  // namespace korvat
