// The quick decimal value against the value scaled by the PowerOfTenTable.
#include "console/number_text/decimal_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "console/number_text/power_of_ten.h"
#include "tests/unit_kit/number_reference.h"

namespace korvat {
namespace {

using reference::Random;
using reference::SampleOf;

constexpr FailurePoint kWhere = AtOffset(0x0234);

// The scan's findings for the value digits * 10^power, digits without
// leading zeros.
DecimalScan ScanOf(uint64_t digits, int power, bool negative = false) {
  DecimalScan number;
  number.negative = negative;
  number.digits = digits;
  number.digit_count = static_cast<int>(std::to_string(digits).size());
  number.point_exponent = number.digit_count + power;
  number.written_whole = false;
  return number;
}

// The quick value, when taken, is the table's and the exact reference's.
// Gives whether it was taken.
bool CheckAgreement(const DecimalScan& number, bool with_reference) {
  Single quick;
  if (!QuickDecimalValue(number, quick)) return false;
  const uint32_t table = ScaledDecimalValue(number, kWhere).bits();
  const uint32_t quick_bits =
      quick.bits() | (number.negative ? 0x80000000u : 0);
  EXPECT_EQ(quick_bits, table)
      << number.digits << "e" << number.point_exponent - number.digit_count;
  if (with_reference) {
    reference::DecimalValue value{
        number.negative, std::to_string(number.digits), number.point_exponent};
    EXPECT_EQ(quick_bits, reference::ParseReference(value, 0).bits)
        << number.digits << "e" << number.point_exponent - number.digit_count;
  }
  return true;
}

TEST(QuickDecimalValueTest, TakenOnlyWhereItApplies) {
  struct Case {
    uint64_t digits;
    int power;
    bool taken;
  };
  const Case cases[] = {
      {123456, -2, true},            // 1234.56
      {1234567, -12, true},          // 1.234567E-06
      {1, -19, true},                // the last power of the division
      {1, -20, false},               // beyond it
      {1234567, 9, true},            // 1.234567E+15
      {9007199254740991, 0, true},   // 2^53 - 1
      {9007199254740992, 0, false},  // 2^53: digits too many bits
      {900719925474099, 2, false},   // product beyond 2^53
      {1, 16, false},                // power beyond the exact products
      {16777217, 0, true},           // a Single tie, exact in binary64
      {5, -1, true},                 // 0.5: q a power of two, exact
      {1, -1, true},                 // 0.1
  };
  for (const Case& c : cases) {
    Single value;
    EXPECT_EQ(QuickDecimalValue(ScanOf(c.digits, c.power), value), c.taken)
        << c.digits << "e" << c.power;
    CheckAgreement(ScanOf(c.digits, c.power), true);
  }
}

// Random digits of every length that fits 53 bits, over the whole range of
// powers the quick value takes and a little beyond.
TEST(QuickDecimalValueTest, AgreesOnRandomDigits) {
  Random random(15);
  const int count = SampleOf(4'000'000);
  int taken = 0;
  for (int n = 0; n < count; ++n) {
    const int length = 1 + static_cast<int>(random() % 16);
    uint64_t digits = random() % kWholePowersOfTen[length];
    if (digits == 0) digits = 1;
    if (digits >= uint64_t{1} << 53) digits >>= 1;
    const int power = static_cast<int>(random() % 38) - 21;
    taken += CheckAgreement(ScanOf(digits, power, (n & 1) != 0), n % 32 == 0);
  }
  // Most of these lie inside the quick range; were none taken, nothing
  // above was compared.
  EXPECT_GT(taken, count / 2);
}

// Decimals next to binary64 midpoints and Single ties: the quick value must
// step aside, or agree, right at the boundary.
TEST(QuickDecimalValueTest, AgreesNextToRoundingBoundaries) {
  Random random(16);
  const int count = SampleOf(2'000'000);
  for (int n = 0; n < count; ++n) {
    // A binary64 midpoint m written with f decimals (10^f of at most 50
    // bits), then nudged by a unit of the last.
    const int f = 1 + static_cast<int>(random() % 15);
    const uint64_t power = kWholePowersOfTen[f];
    // A midpoint m of 54 bits scaled so that m * 10^f stays below 2^53.
    const int bits = 64 - std::countl_zero(power);
    const int width = 53 - bits;  // bits of m's integer part at most
    if (width < 1) continue;
    // The midpoint next to a Single tie, (2t + 1) * 2^29 +- 1 for t of 24
    // bits: there the two binary64 neighbours round to different Singles,
    // so that a binary64 rounding to the wrong side shows.
    const uint64_t t =
        (random() & ((uint64_t{1} << 23) - 1)) | (uint64_t{1} << 23);
    const uint64_t c =
        (((2 * t + 1) << 29) + ((random() & 1) != 0 ? 1 : 0) - 1) / 2;
    // m = (2c + 1) / 2^(54 - width'), with width' in 1..width.
    const int whole_bits =
        1 + static_cast<int>(random() % static_cast<uint64_t>(width));
    const int fraction_bits = 54 - whole_bits;
    const WideBits scaled = static_cast<WideBits>(2 * c + 1) * power;
    uint64_t digits = static_cast<uint64_t>(scaled >> fraction_bits);
    digits += random() % 3;
    digits -= 1;
    if (digits == 0 || digits >= uint64_t{1} << 53) continue;
    CheckAgreement(ScanOf(digits, -f), n % 16 == 0);
  }
  // Decimals a hair from a midpoint: for o odd of 54 bits, o / 2^(s + f) is
  // a binary64 midpoint, and d = (o * 5^f - r) / 2^s an integer when o is
  // r / 5^f modulo 2^s; d / 10^f then lies r / (2^s * 10^f) from the
  // midpoint, down to 2^-70 of the value, inside the table's error.
  for (int n = 0; n < SampleOf(2'000'000); ++n) {
    const int shift = 3 + static_cast<int>(random() % 14);
    const int f = 1 + static_cast<int>(random() % 6);
    uint64_t five_power = 1;
    for (int i = 0; i < f; ++i) five_power *= 5;
    // d < 2^53 needs o * 5^f < 2^(53 + shift).
    if (five_power >= uint64_t{1} << shift) continue;
    // The inverse of 5^f modulo 2^64 by Newton's steps, each doubling the
    // bits that are right (5^f * 5^f is 1 modulo 8 already).
    uint64_t inverse = five_power;
    for (int i = 0; i < 5; ++i) inverse *= 2 - five_power * inverse;
    const int64_t r = static_cast<int64_t>(random() % 7) - 3;
    if (r == 0) continue;
    const uint64_t mask = (uint64_t{1} << shift) - 1;
    const uint64_t base = static_cast<uint64_t>(r) * inverse & mask;
    // o in [2^53, 2^54), and below 2^(53 + shift) / 5^f.
    const WideBits top = (WideBits{1} << (53 + shift)) / five_power;
    const uint64_t o_end = top < (WideBits{1} << 54)
                               ? static_cast<uint64_t>(top)
                               : uint64_t{1} << 54;
    const uint64_t steps = (o_end - (uint64_t{1} << 53)) >> shift;
    if (steps == 0) continue;
    const uint64_t o = (uint64_t{1} << 53) + base + (random() % steps << shift);
    if ((o & 1) == 0) continue;  // an even r: no midpoint
    const WideBits scaled =
        static_cast<WideBits>(o) * five_power - static_cast<WideBits>(r);
    const uint64_t digits = static_cast<uint64_t>(scaled >> shift);
    if (digits >= uint64_t{1} << 53 || digits < 10) continue;
    CheckAgreement(ScanOf(digits, -f), n % 16 == 0);
  }
  // Single ties c * 2^j, c odd of 25 bits, written exactly.
  for (int n = 0; n < SampleOf(200'000); ++n) {
    const uint64_t c =
        (random() & ((uint64_t{1} << 24) - 1)) << 1 | (uint64_t{1} << 24) | 1;
    const int j = static_cast<int>(random() % 38) - 12;
    uint64_t digits = c;
    int power = 0;
    if (j >= 0) {
      digits <<= j;
    } else {
      for (int i = 0; i < -j; ++i) digits *= 5;  // c * 5^-j / 10^-j
      power = j;
    }
    if (digits >= uint64_t{1} << 53) continue;
    EXPECT_TRUE(CheckAgreement(ScanOf(digits, power), n % 8 == 0))
        << digits << "e" << power;
  }
}

}  // namespace
}  // namespace korvat
