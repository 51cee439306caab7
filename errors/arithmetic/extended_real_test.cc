// ExtendedReal: the store, signed zeros, NaNs and the binary64 roundings.
#include "errors/arithmetic/extended_real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

constexpr FailurePoint kWhere = AtOffset(0x01F1);

// Loading is exact and happens at compile time.
static_assert(ExtendedReal(Single(1.0f)).biased_exponent() == 16383);
static_assert(ExtendedReal(Single(1.0f)).significand() == uint64_t{1} << 63);
static_assert(ExtendedReal(Single::FromBits(1)).biased_exponent() ==
              16383 - 149);
static_assert(ExtendedReal(Single::FromBits(0x80000003)).negative());
static_assert(ExtendedReal(Single::FromBits(0x80000003)).significand() ==
              uint64_t{3} << 62);
static_assert(ExtendedReal::FromInteger(1001).biased_exponent() == 16383 + 9);
static_assert(ExtendedReal::FromInteger(1001).significand() == uint64_t{1001}
                                                                   << 54);

// The outcome of a store: the error it raises, or the Single it gives.
struct Stored {
  std::optional<uint8_t> error;
  uint32_t bits = 0;
};

Stored StoreOf(ExtendedReal value) {
  Stored result;
  result.error =
      CatchRaisedError([&] { result.bits = Store(value, kWhere).bits(); });
  return result;
}

uint32_t BitsOf(float x) { return Single(x).bits(); }

ExtendedReal E(float x) { return ExtendedReal(Single(x)); }

// 2^power as an ExtendedReal with `significand` in place of the bare 1.
ExtendedReal Scaled(int power, uint64_t significand) {
  return ExtendedReal::FromParts(false, static_cast<uint16_t>(16383 + power),
                                 significand);
}

TEST(StoreTest, FaultsRaiseTheirErrors) {
  const ExtendedReal huge = ExtendedReal::FromParts(false, 0x7FFE, ~0ull);
  struct Case {
    const char* what;
    ExtendedReal value;
    uint8_t error;
  } cases[] = {
      {"0/0", E(0) / E(0), 6},
      {"-0/0", E(-0.0f) / E(0), 6},
      {"1/0", E(1) / E(0), 11},
      {"-1/-0", E(-1) / E(-0.0f), 11},
      {"1/0 stays flagged", (E(1) / E(0)) * E(0) + E(2), 6},  // inf * 0
      {"1/0 carried on", E(1) / E(0) + E(2), 11},
      // 2 / inf is a flagged 0; the flag survives exact sums to a normal
      // and a cancellation to 0.
      {"flag through exact sums", E(2) / (E(1) / E(0)) + E(3) - E(3), 11},
      {"invalid wins", E(0) / E(0) + E(1) / E(0), 6},
      {"invalid wins, other order", E(1) / E(0) - E(0) / E(0), 6},
      {"extended overflow", huge * E(2), 6},
      {"overflow wins", huge * E(2) + E(1) / E(0), 6},
      {"overflow at the store", E(1e20f) * E(1e20f), 6},
      {"tiny divisor, too large", E(1) / E(1e-39f), 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoreOf(c.value).error, c.error) << c.what;
  }
}

TEST(StoreTest, RoundsOnceAtTheStore) {
  // sumXX after x = 1 and x = 4097: the exact product 2^24 + 8193 plus 1 is
  // rounded once; rounding the product first (a tie, to even) loses 2.
  Single sum = Store(E(1) * E(1), kWhere);
  Single x = Single(4097.0f);
  EXPECT_EQ(Store(x * x + sum, kWhere).value(), 16777216.0f + 8194.0f);
  Single product = Store(x * x, kWhere);
  EXPECT_EQ(Store(product + sum, kWhere).value(), 16777216.0f + 8192.0f);

  // A tiny divisor that is not zero gives a large finite quotient.
  EXPECT_EQ(StoreOf(E(1) / E(0x1p-30f)).bits, BitsOf(0x1p30f));

  // One point (0.1, 5): the Single square less the exact one is no zero.
  Single tenth = Single(0.1f);
  Single square = Store(tenth * tenth, kWhere);
  Single residue = Store(ExtendedReal(square) - tenth * tenth, kWhere);
  EXPECT_NE(residue.value(), 0.0f);
  EXPECT_EQ(residue.value(),
            static_cast<float>(static_cast<double>(square.value()) -
                               static_cast<double>(0.1f) * 0.1f));
}

TEST(StoreTest, OverflowThresholdIsTheMidpointAboveTheLargestSingle) {
  // 2^128 - 2^103 has the significand 0xFFFFFF8... at 2^127.
  const uint64_t midpoint = 0xFFFFFF8000000000ull;
  struct Case {
    ExtendedReal value;
    std::optional<uint8_t> error;
    uint32_t bits;
  } cases[] = {
      {Scaled(127, 0xFFFFFF0000000000ull), std::nullopt, 0x7F7FFFFF},
      {Scaled(127, midpoint - 1), std::nullopt, 0x7F7FFFFF},
      {-Scaled(127, midpoint - 1), std::nullopt, 0xFF7FFFFF},
      {Scaled(127, midpoint), 6, 0},
      {-Scaled(127, midpoint), 6, 0},
      {Scaled(128, uint64_t{1} << 63), 6, 0},
      // 2^-126 (1 - 2^-25) rounds up to the smallest normal.
      {Scaled(-127, 0xFFFFFF8000000000ull), std::nullopt, 0x00800000},
  };
  for (const Case& c : cases) {
    Stored s = StoreOf(c.value);
    EXPECT_EQ(s.error, c.error) << std::hex << c.value.significand();
    if (!c.error) {
      EXPECT_EQ(s.bits, c.bits) << std::hex << c.bits;
    }
  }
}

TEST(StoreTest, SubnormalResultsAreKept) {
  const float smallest = std::numeric_limits<float>::denorm_min();
  struct Case {
    const char* what;
    ExtendedReal value;
    uint32_t bits;
  } cases[] = {
      {"1e-30 * 1e-10", E(1e-30f) * E(1e-10f),
       BitsOf(static_cast<float>(double{1e-30f} * double{1e-10f}))},
      {"half the smallest, a tie to 0", E(smallest) / E(2), 0},
      {"0.75 of the smallest", E(smallest) * E(0.75f), 1},
      {"1.5 of the smallest, a tie to 2", E(smallest) * E(1.5f), 2},
      {"underflow to -0", E(-1e-30f) * E(1e-30f), 0x80000000},
      {"largest subnormal", E(0x1p-126f) - E(smallest), 0x007FFFFF},
  };
  for (const Case& c : cases) {
    Stored s = StoreOf(c.value);
    EXPECT_EQ(s.error, std::nullopt) << c.what;
    EXPECT_EQ(s.bits, c.bits) << c.what;
  }
}

TEST(ExtendedRealTest, SignedZerosAndExactResults) {
  struct Case {
    const char* what;
    ExtendedReal value;
    bool negative;
    uint16_t biased_exponent;
    uint64_t significand;
  } cases[] = {
      {"x - x", E(3) - E(3), false, 0, 0},
      {"-x + x", E(-3) + E(3), false, 0, 0},
      {"-0 + -0", E(-0.0f) + E(-0.0f), true, 0, 0},
      {"-0 - 0", E(-0.0f) - E(0), true, 0, 0},
      {"0 - 0", E(0) - E(0), false, 0, 0},
      {"0 * -1", E(0) * E(-1), true, 0, 0},
      {"-0 / 5", E(-0.0f) / E(5), true, 0, 0},
      {"x + -0", E(5) + E(-0.0f), false, 16385, uint64_t{5} << 61},
      {"1/3 rounds to nearest", E(1) / E(3), false, 16381,
       0xAAAAAAAAAAAAAAABull},
      {"2/3 rounds to nearest", E(2) / E(3), false, 16382,
       0xAAAAAAAAAAAAAAABull},
      // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: to even, 1.
      {"1 + half an ulp", E(1) + Scaled(-64, uint64_t{1} << 63), false, 16383,
       uint64_t{1} << 63},
      // 1 + 2^-64 + 2^-127: just beyond the tie, so up.
      {"beyond the tie by a sticky bit",
       E(1) + Scaled(-64, (uint64_t{1} << 63) + 1), false, 16383,
       (uint64_t{1} << 63) + 1},
      // 2 - 2^-200: a far smaller subtrahend leaves 2 rounded to nearest.
      {"far smaller subtrahend", E(2) - Scaled(-200, uint64_t{1} << 63), false,
       16384, uint64_t{1} << 63},
      // 1 - 2^-65 - 2^-128 lies just below the tie between 1 - 2^-64 and 1:
      // down, although without the lost bit the tie would go to the even 1.
      {"cancellation with a sticky bit",
       E(1) - Scaled(-65, (uint64_t{1} << 63) + 1), false, 16382, ~0ull},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.negative(), c.negative) << c.what;
    EXPECT_EQ(c.value.biased_exponent(), c.biased_exponent) << c.what;
    EXPECT_EQ(c.value.significand(), c.significand) << std::hex << c.what;
    EXPECT_EQ(c.value.faults(), kNoFault) << c.what;
  }
}

TEST(ExtendedRealTest, TwoNaNsGiveTheLargerSignificandOnATieThePositive) {
  auto nan = [](bool negative, uint64_t significand) {
    return ExtendedReal::FromParts(negative, 0x7FFF, significand);
  };
  constexpr uint64_t kQuiet = 0xC000000000000000;
  constexpr uint64_t kSignalling = 0xA000000000000000;
  struct Case {
    const char* what;
    ExtendedReal a, b;
    bool negative;
    uint64_t significand;
  } cases[] = {
      {"-q + +q", nan(true, kQuiet | 5), nan(false, kQuiet | 5), false,
       kQuiet | 5},
      {"+q + -q", nan(false, kQuiet | 5), nan(true, kQuiet | 5), false,
       kQuiet | 5},
      {"larger significand", nan(true, kQuiet | 6), nan(false, kQuiet | 5),
       true, kQuiet | 6},
      {"two signalling, made quiet", nan(true, kSignalling),
       nan(false, kSignalling), false, kSignalling | (kQuiet >> 1)},
  };
  for (const Case& c : cases) {
    for (const ExtendedReal result : {c.a + c.b, c.a * c.b, c.a / c.b}) {
      EXPECT_TRUE(result.IsNotFinite()) << c.what;
      EXPECT_EQ(result.negative(), c.negative) << c.what;
      EXPECT_EQ(result.significand(), c.significand) << std::hex << c.what;
    }
  }
}

TEST(ExtendedRealTest, ToBinary64RoundsToNearestEven) {
  EXPECT_EQ(E(0.1f).ToBinary64(), static_cast<double>(0.1f));
  EXPECT_EQ((E(1) / E(3)).ToBinary64(), 1.0 / 3.0);
  // 1 + 2^-53 is a tie: to even, 1; 1 + 3 * 2^-53 goes up to 1 + 2^-51.
  EXPECT_EQ(Scaled(0, 0x8000000000000400ull).ToBinary64(), 1.0);
  EXPECT_EQ(Scaled(0, 0x8000000000000C00ull).ToBinary64(), 1.0 + 0x1p-51);
  EXPECT_EQ(Scaled(1024, uint64_t{1} << 63).ToBinary64(), HUGE_VAL);
  EXPECT_EQ((-Scaled(1023, ~0ull)).ToBinary64(), -HUGE_VAL);
  EXPECT_EQ(Scaled(-1074, uint64_t{1} << 63).ToBinary64(), 0x1p-1074);
  EXPECT_EQ(Scaled(-1075, uint64_t{1} << 63).ToBinary64(), 0.0);
}

// Store through binary64 against its definition, the two general roundings
// one after the other: over the whole range where the roundings stay in
// registers and across its ends, with the significands that make ties and
// carries in either rounding.
TEST(StoreThroughBinary64Test, EqualsTheTwoRoundingsOneAfterTheOther) {
  std::mt19937_64 random(1511);
  // Low bits that decide: a binary64 tie (bit 10 alone), the bits just
  // around it, a Single tie after the binary64 rounding (bit 39 alone),
  // all ones (a carry through both), and none.
  const uint64_t kLowBits[] = {0x400,        0x3FF,        0x401,
                               0x8000000000, 0x7FFFFFFC00, 0x8000000400,
                               0xFFFFFFFFFF, 0x0};
  auto check = [&](ExtendedReal value) {
    Stored fast;
    fast.error = CatchRaisedError(
        [&] { fast.bits = StoreThroughBinary64(value, kWhere).bits(); });
    Stored general = StoreOf(ExtendedReal::FromBinary64(value.ToBinary64()));
    EXPECT_EQ(fast.error, general.error) << std::hex << value.significand();
    EXPECT_EQ(fast.bits, general.bits)
        << std::hex << value.significand() << std::dec << " at 2^"
        << value.biased_exponent() - 16383;
  };
  for (int power = -200; power <= 140; ++power) {
    for (int i = 0; i < 400; ++i) {
      uint64_t significand = random() | uint64_t{1} << 63;
      if (i % 2 == 0) {
        // The low 40 bits from the table, or every bit of the top 24 set.
        significand = (significand & ~uint64_t{0xFFFFFFFFFF}) |
                      kLowBits[random() % std::size(kLowBits)];
        if (i % 8 == 0) significand |= 0xFFFFFF0000000000;
      }
      check(Scaled(power, significand));
      check(-Scaled(power, significand));
    }
  }
  // Values from texts reach the store only finite and without faults; a
  // faulted value still raises its error.
  check(Scaled(0, uint64_t{1} << 63).WithFaults(kOverflowFault));
}

}  // namespace
}  // namespace korvat
