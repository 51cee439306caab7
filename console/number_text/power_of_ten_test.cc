// The PowerOfTenTable and ScaleNormal against exact arithmetic.
#include "console/number_text/power_of_ten.h"

#include <gtest/gtest.h>

#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

using reference::Random;

// ---------------------------------------------------------------------------
// The PowerOfTenTable and ScaleNormal against exact arithmetic.

ExtendedReal FromEntry(PowerOfTenEntry entry) {
  return ExtendedReal::FromParts(false, entry.biased_exponent,
                                 entry.significand);
}

// ScaleNormal on a positive or negative normal ExtendedReal far inside the
// range, as the number conversions call it.
ExtendedReal ScaledInRegisters(ExtendedReal y, int k) {
  NormalValue scaled = ScaleNormal({y.significand(), y.biased_exponent()}, k);
  return ExtendedReal::FromParts(y.negative(),
                                 static_cast<uint16_t>(scaled.biased_exponent),
                                 scaled.significand);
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

TEST(ScaleNormalTest, StaysWithinItsRoundingsOfTheExactPower) {
  // Each table entry and each product after the first rounds by at most
  // half a unit of 2^-63 relative, that is one unit of 2^-64.
  for (int k = -346; k <= 314; ++k) {
    unsigned n = static_cast<unsigned>(k < 0 ? -k : k);
    int factors = (n % 8 != 0) + (n / 8 % 8 != 0) + (n / 64 != 0);
    int units = factors == 0 ? 1 : 2 * factors - 1;
    ExtendedReal v = ScaledInRegisters(ExtendedReal::FromInteger(1), k);
    EXPECT_TRUE(WithinUnitsOfPowerOfTen(v, k, units)) << "10^" << k;
  }
  // Zero leaves the value alone, whatever it is.
  ExtendedReal odd = ExtendedReal::FromParts(true, 12345, 0x8000000000000001);
  ExtendedReal same = ScaledInRegisters(odd, 0);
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

TEST(ScaleNormalTest, MultipliesTheEntriesInTheFixedOrder) {
  // The products in registers must give the bits of the general
  // arithmetic, step by step, ties included.
  const uint64_t kSignificands[] = {0x8000000000000000, 0x8000000000000001,
                                    0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE,
                                    0xC000000000000001, 0x9C40000000000001,
                                    0xCCCCCCCCCCCCCCCD, 0xA000000000000001};
  Random random(5);
  for (int k = -346; k <= 314; ++k) {
    for (uint64_t significand : kSignificands) {
      ExtendedReal y = ExtendedReal::FromParts(k % 2 != 0, 16383, significand);
      ExpectSameBits(ScaledInRegisters(y, k), ScaledStepByStep(y, k), k);
    }
    for (int i = 0; i < 40; ++i) {
      ExtendedReal y = ExtendedReal::FromParts(
          false, static_cast<uint16_t>(16383 - 200 + random() % 400),
          random() | uint64_t{1} << 63);
      ExpectSameBits(ScaledInRegisters(y, k), ScaledStepByStep(y, k), k);
    }
  }
}

}  // namespace
}  // namespace korvat
