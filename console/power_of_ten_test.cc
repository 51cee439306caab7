#include "console/power_of_ten.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/number_reference.h"

namespace korvat {
namespace {

using reference::Random;

// ---------------------------------------------------------------------------
// The PowerOfTenTable and ScaleByPowerOfTen against exact arithmetic.

ExtendedReal FromEntry(PowerOfTenEntry entry) {
  return ExtendedReal::FromParts(false, entry.biased_exponent,
                                 entry.significand);
}

void ExpectNearest(PowerOfTenEntry entry, int k) {
  reference::NearestExtended nearest = reference::NearestExtendedPowerOfTen(k);
  EXPECT_EQ(entry.significand, nearest.significand) << "10^" << k;
  EXPECT_EQ(entry.biased_exponent, nearest.biased_exponent) << "10^" << k;
  // Exactly the positive powers whose 5^k fits 64 bits are exact.
  EXPECT_EQ(nearest.exact, k > 0 && k <= 27) << "10^" << k;
}

TEST(PowerOfTenTableTest, EachEntryIsTheNearestExtendedReal) {
  for (int sign : {1, -1}) {
    const PowerOfTenRows& rows =
        sign > 0 ? kPositivePowersOfTen : kNegativePowersOfTen;
    for (int i = 0; i < 7; ++i) ExpectNearest(rows.ones[i], sign * (i + 1));
    for (int i = 0; i < 7; ++i) {
      ExpectNearest(rows.eights[i], sign * 8 * (i + 1));
    }
    for (int i = 0; i < 5; ++i) {
      ExpectNearest(rows.sixty_fours[i], sign * 64 * (i + 1));
    }
  }
  ExpectNearest(kNearestTenth, -1);
}

// |v - 10^k| < units * 2^-64 * 10^k, exactly. With v = significand * 2^x,
// both sides are multiplied by 2^max(-x, 0) and, for k < 0, by 10^-k, to
// compare integers a = v * scale and b = 10^k * scale.
bool WithinUnitsOfPowerOfTen(ExtendedReal v, int k, int units) {
  int x = v.biased_exponent() - 16383 - 63;
  int s = x < 0 ? -x : 0;
  mpz_class a = reference::FromUint64(v.significand());
  if (k < 0) a *= reference::Pow(10, -k);
  reference::ShiftLeft(a, x + s);
  mpz_class b = reference::Pow(10, k > 0 ? k : 0);
  reference::ShiftLeft(b, s);
  mpz_class difference = abs(a - b);
  reference::ShiftLeft(difference, 64);
  return cmp(difference, b * units) < 0;
}

TEST(ScaleByPowerOfTenTest, StaysWithinItsRoundingsOfTheExactPower) {
  // Each table entry and each product after the first rounds by at most
  // half a unit of 2^-63 relative, that is one unit of 2^-64.
  for (int k = -346; k <= 314; ++k) {
    unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    int factors = (n % 8 != 0) + (n / 8 % 8 != 0) + (n / 64 != 0);
    int units = factors == 0 ? 1 : 2 * factors - 1;
    ExtendedReal v = ScaleByPowerOfTen(ExtendedReal::FromInteger(1), k);
    EXPECT_TRUE(WithinUnitsOfPowerOfTen(v, k, units)) << "10^" << k;
  }
  // Zero leaves the value alone, whatever it is.
  ExtendedReal odd = ExtendedReal::FromParts(true, 12345, 0x8000000000000001);
  ExtendedReal same = ScaleByPowerOfTen(odd, 0);
  EXPECT_EQ(same.significand(), odd.significand());
  EXPECT_EQ(same.biased_exponent(), odd.biased_exponent());
  EXPECT_TRUE(same.negative());
}

// The products as the general ExtendedReal arithmetic gives them: the row-0
// entry, then row 1, then row 2, each product rounded before the next.
ExtendedReal ScaledStepByStep(ExtendedReal y, int k) {
  const PowerOfTenRows& rows =
      k > 0 ? kPositivePowersOfTen : kNegativePowersOfTen;
  int n = k < 0 ? -k : k;
  if (n % 8 != 0) y = y * FromEntry(rows.ones[n % 8 - 1]);
  if (n / 8 % 8 != 0) y = y * FromEntry(rows.eights[n / 8 % 8 - 1]);
  if (n / 64 != 0) y = y * FromEntry(rows.sixty_fours[n / 64 - 1]);
  return y;
}

void ExpectSameBits(ExtendedReal got, ExtendedReal want, int k) {
  EXPECT_EQ(got.significand(), want.significand()) << "k " << k;
  EXPECT_EQ(got.biased_exponent(), want.biased_exponent()) << "k " << k;
  EXPECT_EQ(got.negative(), want.negative()) << "k " << k;
  EXPECT_EQ(got.faults(), want.faults()) << "k " << k;
}

TEST(ScaleByPowerOfTenTest, MultipliesTheEntriesInTheFixedOrder) {
  // Ordinary values take the products in registers; they must give the
  // bits of the general arithmetic, step by step, ties included.
  const uint64_t kSignificands[] = {0x8000000000000000, 0x8000000000000001,
                                    0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE,
                                    0xC000000000000001, 0x9C40000000000001,
                                    0xCCCCCCCCCCCCCCCD, 0xA000000000000001};
  Random random(5);
  for (int k = -346; k <= 314; ++k) {
    for (uint64_t significand : kSignificands) {
      ExtendedReal y = ExtendedReal::FromParts(k % 2 != 0, 16383, significand);
      ExpectSameBits(ScaleByPowerOfTen(y, k), ScaledStepByStep(y, k), k);
    }
    for (int i = 0; i < 40; ++i) {
      ExtendedReal y = ExtendedReal::FromParts(
          false, static_cast<uint16_t>(16383 - 200 + random() % 400),
          random() | uint64_t{1} << 63);
      ExpectSameBits(ScaleByPowerOfTen(y, k), ScaledStepByStep(y, k), k);
    }
  }
  // Zero, infinity, a NaN, a faulted value and values near the ends of the
  // exponent range take the general arithmetic.
  const ExtendedReal kUnusual[] = {
      ExtendedReal(),
      ExtendedReal::FromParts(false, 0x7FFF, uint64_t{1} << 63),
      ExtendedReal::FromParts(true, 0x7FFF, uint64_t{3} << 62),
      (ExtendedReal::FromInteger(1) / ExtendedReal()),
      ExtendedReal::FromParts(false, 40, uint64_t{1} << 63),
      ExtendedReal::FromParts(false, 0x7FFE - 40, ~uint64_t{0}),
  };
  for (const ExtendedReal& y : kUnusual) {
    for (int k : {-346, -9, -1, 1, 9, 314}) {
      ExpectSameBits(ScaleByPowerOfTen(y, k), ScaledStepByStep(y, k), k);
    }
  }
}

TEST(ScaleByPowerOfTenTest, PowersBeyondTheTableTakeTenToThe320First) {
  // 10^(+-320) as often as needed, then the table for the rest: each entry
  // and each product after the first within a unit of 2^-64, as above.
  for (int k : {384, 400, 703, 1000, 4000, 4931}) {
    for (int sign : {1, -1}) {
      int rest = k;
      int factors = 0;
      for (; rest > kLargestTablePower; rest -= 320) ++factors;
      factors += (rest % 8 != 0) + (rest / 8 % 8 != 0) + (rest / 64 != 0);
      ExtendedReal v =
          ScaleByPowerOfTen(ExtendedReal::FromInteger(1), sign * k);
      EXPECT_EQ(v.faults(), kNoFault) << "10^" << sign * k;
      EXPECT_TRUE(WithinUnitsOfPowerOfTen(v, sign * k, 2 * factors - 1))
          << "10^" << sign * k;
    }
  }
  // Past the ends of the range: an overflow to infinity and a zero, also
  // for the most extreme powers an int holds.
  const ExtendedReal one = ExtendedReal::FromInteger(1);
  for (int k : {4933, 100000, std::numeric_limits<int>::max()}) {
    ExtendedReal big = ScaleByPowerOfTen(one, k);
    EXPECT_TRUE(big.IsNotFinite()) << k;
    EXPECT_EQ(big.significand(), uint64_t{1} << 63) << k;  // an infinity
    EXPECT_EQ(big.faults(), kOverflowFault) << k;
  }
  for (int k : {-5000, -100000, std::numeric_limits<int>::min()}) {
    ExtendedReal small = ScaleByPowerOfTen(one, k);
    EXPECT_TRUE(small.IsZero()) << k;
    EXPECT_FALSE(small.negative()) << k;
  }
  // A zero, an infinity and a NaN come out as they went in.
  const ExtendedReal kUnchanged[] = {
      -ExtendedReal(),
      ExtendedReal::FromParts(true, 0x7FFF, uint64_t{1} << 63),
      ExtendedReal::FromParts(false, 0x7FFF, uint64_t{3} << 62),
  };
  for (const ExtendedReal& y : kUnchanged) {
    for (int k : {std::numeric_limits<int>::min(), -5000, 5000,
                  std::numeric_limits<int>::max()}) {
      ExpectSameBits(ScaleByPowerOfTen(y, k), y, k);
    }
  }
}

}  // namespace
}  // namespace korvat
