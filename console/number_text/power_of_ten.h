// The PowerOfTenTable, and the scaling by it that the conversions use.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_POWER_OF_TEN_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_POWER_OF_TEN_H_

#include <cstdint>

#include "errors/arithmetic/extended_real.h"
#include "errors/arithmetic/round_to_nearest.h"

namespace korvat {

// One constant of the PowerOfTenTable in the fields of an ExtendedReal:
// the value significand * 2^(biased_exponent - 16383 - 63), with the
// integer bit (bit 63) set.
struct PowerOfTenEntry {
  uint64_t significand;
  uint16_t biased_exponent;
};

// The three rows of the table for one sign of the power. A power 10^k with
// |k| = k0 + 8*k1 + 64*k2 (octal digits) is the product of ones[k0 - 1],
// eights[k1 - 1] and sixty_fours[k2 - 1], leaving out the zero digits.
struct PowerOfTenRows {
  PowerOfTenEntry ones[7];         // 10^1 .. 10^7
  PowerOfTenEntry eights[7];       // 10^8, 10^16 .. 10^56
  PowerOfTenEntry sixty_fours[5];  // 10^64, 10^128 .. 10^320
};

// Each entry is the ExtendedReal nearest to the exact power of ten (ties
// cannot occur). The positive powers up to 10^27 fit 64 bits and are exact;
// no negative power is exact, since 5^k never divides a power of two.
inline constexpr PowerOfTenRows kPositivePowersOfTen = {
    {
        {0xA000000000000000, 16386},  // 10^1
        {0xC800000000000000, 16389},  // 10^2
        {0xFA00000000000000, 16392},  // 10^3
        {0x9C40000000000000, 16396},  // 10^4
        {0xC350000000000000, 16399},  // 10^5
        {0xF424000000000000, 16402},  // 10^6
        {0x9896800000000000, 16406},  // 10^7
    },
    {
        {0xBEBC200000000000, 16409},  // 10^8
        {0x8E1BC9BF04000000, 16436},  // 10^16
        {0xD3C21BCECCEDA100, 16462},  // 10^24
        {0x9DC5ADA82B70B59E, 16489},  // 10^32
        {0xEB194F8E1AE525FD, 16515},  // 10^40
        {0xAF298D050E4395D7, 16542},  // 10^48
        {0x82818F1281ED44A0, 16569},  // 10^56
    },
    {
        {0xC2781F49FFCFA6D5, 16595},  // 10^64
        {0x93BA47C980E98CE0, 16808},  // 10^128
        {0xE070F78D3927556B, 17020},  // 10^192
        {0xAA7EEBFB9DF9DE8E, 17233},  // 10^256
        {0x81842F29F2CCE376, 17446},  // 10^320
    },
};

inline constexpr PowerOfTenRows kNegativePowersOfTen = {
    {
        {0xCCCCCCCCCCCCCCCD, 16379},  // 10^-1
        {0xA3D70A3D70A3D70A, 16376},  // 10^-2
        {0x83126E978D4FDF3B, 16373},  // 10^-3
        {0xD1B71758E219652C, 16369},  // 10^-4
        {0xA7C5AC471B478423, 16366},  // 10^-5
        {0x8637BD05AF6C69B6, 16363},  // 10^-6
        {0xD6BF94D5E57A42BC, 16359},  // 10^-7
    },
    {
        {0xABCC77118461CEFD, 16356},  // 10^-8
        {0xE69594BEC44DE15B, 16329},  // 10^-16
        {0x9ABE14CD44753B53, 16303},  // 10^-24
        {0xCFB11EAD453994BA, 16276},  // 10^-32
        {0x8B61313BBABCE2C6, 16250},  // 10^-40
        {0xBB127C53B17EC159, 16223},  // 10^-48
        {0xFB158592BE068D2F, 16196},  // 10^-56
    },
    {
        {0xA87FEA27A539E9A5, 16170},  // 10^-64
        {0xDDD0467C64BCE4A1, 15957},  // 10^-128
        {0x91FF83775423CC06, 15745},  // 10^-192
        {0xC0314325637A193A, 15532},  // 10^-256
        {0xFD00B897478238D1, 15319},  // 10^-320
    },
};

// The ExtendedReal nearest to 0.1 (the same constant as 10^-1 above).
inline constexpr PowerOfTenEntry kNearestTenth = {0xCCCCCCCCCCCCCCCD, 16379};

// The powers of ten that fit 64 bits: kWholePowersOfTen[n] is 10^n.
inline constexpr uint64_t kWholePowersOfTen[] = {
    1,
    10,
    100,
    1000,
    10000,
    100000,
    1000000,
    10000000,
    100000000,
    1000000000,
    10000000000,
    100000000000,
    1000000000000,
    10000000000000,
    100000000000000,
    1000000000000000,
    10000000000000000,
    100000000000000000,
    1000000000000000000,
    10000000000000000000u,
};

// The largest |k| that the table reaches: 7 + 56 + 320.
inline constexpr int kLargestTablePower = 383;

// ---------------------------------------------------------------------------
// The same scaling held in registers, for the number conversions: a value
// far inside the normal range, whose every product stays normal.

// A positive normal ExtendedReal: the value significand * 2^(biased_exponent
// - 16383 - 63), the integer bit (bit 63) set.
struct NormalValue {
  uint64_t significand;
  int biased_exponent;
};

// a * b rounded to a 64-bit significand, to nearest with ties to even: the
// ExtendedReal product, for positive normals whose product stays far
// inside the normal range.
inline NormalValue MultiplyNormal(NormalValue a, PowerOfTenEntry b) {
  // The 128-bit product lies in [2^126, 2^128). With its leading one at
  // bit 127 the high half is the significand and the biased exponent is
  // a + b - 16383 + 1; otherwise everything moves up one place.
  WideBits product = static_cast<WideBits>(a.significand) * b.significand;
  // Without a branch: which way it goes depends on the digits alone.
  const int low_top = 1 - static_cast<int>(product >> 127);
  product <<= low_top;
  const int exponent = a.biased_exponent + b.biased_exponent -
                       ExtendedReal::kExponentBias + 1 - low_top;
  const WideBits rounded = RoundToNearestEven(product, 64, false);
  if ((rounded >> 64) != 0) {
    // 2^64 - 1 rounded up to 2^64.
    return {uint64_t{1} << 63, exponent + 1};
  }
  return {static_cast<uint64_t>(rounded), exponent};
}

// y * 10**k by the PowerOfTenTable, for |k| <= kLargestTablePower: for |k|
// in octal, k0 + 8*k1 + 64*k2, the products with the entries for k0, 8*k1
// and 64*k2 in this fixed order, each rounded to ExtendedReal before the
// next.
// A larger |k| is cut to the table's reach rather than read past its end;
// the callers here never pass one (ParseNumber cuts its power to -346..314,
// FormatNumber's lies within the Single range).
inline NormalValue ScaleNormal(NormalValue y, int k) {
  if (k == 0) return y;
  const PowerOfTenRows& rows =
      k > 0 ? kPositivePowersOfTen : kNegativePowersOfTen;
  unsigned magnitude =
      k > 0 ? static_cast<unsigned>(k) : 0u - static_cast<unsigned>(k);
  if (magnitude > kLargestTablePower) magnitude = kLargestTablePower;
  const unsigned k0 = magnitude & 7;
  const unsigned k1 = (magnitude >> 3) & 7;
  const unsigned k2 = magnitude >> 6;
  if (k0 != 0) y = MultiplyNormal(y, rows.ones[k0 - 1]);
  if (k1 != 0) y = MultiplyNormal(y, rows.eights[k1 - 1]);
  if (k2 != 0) y = MultiplyNormal(y, rows.sixty_fours[k2 - 1]);
  return y;
}

}  // namespace korvat

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_POWER_OF_TEN_H_
