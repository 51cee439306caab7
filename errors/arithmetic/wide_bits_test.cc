// PairBits, the two-half 128-bit integer of 32-bit targets: a table of
// exact results, and on hosts with unsigned __int128 every operation
// against it on random operands.
#include "errors/arithmetic/wide_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace korvat {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

PairBits Of(uint64_t high, uint64_t low) {
  return PairBits::FromHalves(high, low);
}

void ExpectBits(PairBits bits, uint64_t high, uint64_t low) {
  EXPECT_EQ(bits.high(), high);
  EXPECT_EQ(bits.low(), low);
}

TEST(PairBits, CarriesBorrowsAndWholeProducts) {
  // The carry out of the low half, the borrow into it, and 2^128 wrapping.
  ExpectBits(Of(0, kAllOnes) + 1, 1, 0);
  ExpectBits(Of(1, 0) - 1, 0, kAllOnes);
  ExpectBits(Of(kAllOnes, kAllOnes) + 1, 0, 0);
  ExpectBits(PairBits(0) - 1, kAllOnes, kAllOnes);
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, and the cross products of the halves.
  ExpectBits(PairBits(kAllOnes) * kAllOnes, kAllOnes - 1, 1);
  ExpectBits(Of(3, 5) * Of(7, 11), 3 * 11 + 5 * 7, 55);
  ExpectBits(PairBits(uint64_t{1} << 63) * 2, 1, 0);
}

TEST(PairBits, ShiftsAcrossTheHalves) {
  const PairBits bits = Of(0x0123'4567'89AB'CDEF, 0xFEDC'BA98'7654'3210);
  ExpectBits(bits << 0, bits.high(), bits.low());
  ExpectBits(bits << 4, 0x1234'5678'9ABC'DEFF, 0xEDCB'A987'6543'2100);
  ExpectBits(bits << 64, bits.low(), 0);
  ExpectBits(bits << 127, 0, 0);
  ExpectBits(PairBits(1) << 127, uint64_t{1} << 63, 0);
  ExpectBits(bits >> 4, 0x0012'3456'789A'BCDE, 0xFFED'CBA9'8765'4321);
  ExpectBits(bits >> 64, 0, bits.high());
  ExpectBits(Of(uint64_t{1} << 63, 0) >> 127, 0, 1);
}

TEST(PairBits, DividesWithItsRemainder) {
  // 2^127 / 3, the long division of the arithmetic (a 64-bit divisor under
  // a 128-bit numerator), a divisor above 2^127, and one above the number.
  ExpectBits(Of(uint64_t{1} << 63, 0) / 3, 0x2AAA'AAAA'AAAA'AAAA,
             0xAAAA'AAAA'AAAA'AAAA);
  ExpectBits(Of(uint64_t{1} << 63, 0) % 3, 0, 2);
  const PairBits numerator = PairBits(0xC000'0000'0000'0001) << 63;
  const uint64_t divisor = 0x8000'0000'0000'0003;
  ExpectBits(numerator / divisor, 0, 0xBFFF'FFFF'FFFF'FFFC);
  ExpectBits(numerator % divisor, 0, 0x4000'0000'0000'000C);
  ExpectBits(Of(kAllOnes, kAllOnes) / Of(uint64_t{1} << 63, 1), 0, 1);
  ExpectBits(Of(kAllOnes, kAllOnes) % Of(uint64_t{1} << 63, 1), kAllOnes >> 1,
             kAllOnes - 1);
  ExpectBits(PairBits(5) / Of(1, 0), 0, 0);
  ExpectBits(PairBits(5) % Of(1, 0), 0, 5);
}

TEST(PairBits, ComparesAndConverts) {
  EXPECT_LT(Of(0, kAllOnes), Of(1, 0));
  EXPECT_GT(Of(1, 0), Of(0, kAllOnes));
  EXPECT_EQ(Of(2, 3), Of(2, 3));
  EXPECT_NE(Of(2, 3), Of(3, 2));
  EXPECT_EQ(static_cast<uint64_t>(Of(7, 9)), 9u);
  EXPECT_EQ(static_cast<int>(Of(7, 9)), 9);
  EXPECT_TRUE(static_cast<bool>(Of(1, 0)));
  EXPECT_FALSE(static_cast<bool>(Of(0, 0)));
}

#if defined(__SIZEOF_INT128__)
using Native = unsigned __int128;

Native ToNative(PairBits bits) {
  return Native{bits.high()} << 64 | bits.low();
}

void ExpectSame(PairBits bits, Native native) {
  EXPECT_EQ(bits.high(), static_cast<uint64_t>(native >> 64));
  EXPECT_EQ(bits.low(), static_cast<uint64_t>(native));
}

TEST(PairBits, AgreesWithTheCompilersOwn) {
  std::mt19937_64 random(20270103);
  // Operands of every size: each half random, zero or all ones.
  auto half = [&random]() -> uint64_t {
    switch (random() % 4) {
      case 0:
        return 0;
      case 1:
        return kAllOnes >> (random() % 64);
      default:
        return random();
    }
  };
  for (int round = 0; round < 20'000; ++round) {
    const PairBits a = Of(half(), half());
    const PairBits b = Of(half(), half());
    const int count = static_cast<int>(random() % 128);
    const Native x = ToNative(a), y = ToNative(b);
    ExpectSame(a + b, x + y);
    ExpectSame(a - b, x - y);
    ExpectSame(a * b, x * y);
    ExpectSame(a | b, x | y);
    ExpectSame(a & b, x & y);
    ExpectSame(a << count, x << count);
    ExpectSame(a >> count, x >> count);
    EXPECT_EQ(a < b, x < y);
    EXPECT_EQ(a == b, x == y);
    if (y != 0) {
      ExpectSame(a / b, x / y);
      ExpectSame(a % b, x % y);
    }
    if (b.low() != 0) {
      ExpectSame(a / b.low(), x / b.low());
      ExpectSame(a % b.low(), x % b.low());
    }
    if (HasFailure()) {
      ADD_FAILURE() << "at round " << round;
      return;
    }
  }
}
#endif

}  // namespace
}  // namespace korvat
