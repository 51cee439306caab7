// The loop counter's index and comparison, against the host's on Singles.
#include "errors/arithmetic/loop_counter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

constexpr FailurePoint kWhere = AtOffset(0x01F2);

ExtendedReal E(float x) { return ExtendedReal(Single(x)); }

// 2^power as an ExtendedReal with `significand` in place of the bare 1.
ExtendedReal Scaled(int power, uint64_t significand) {
  return ExtendedReal::FromParts(false, static_cast<uint16_t>(16383 + power),
                                 significand);
}

TEST(CounterToIndexTest, RoundsToNearestEvenWithinSixteenBits) {
  struct Case {
    ExtendedReal counter;
    std::optional<int> index;  // none: error 6
  } cases[] = {
      {E(2.5f), 2},      {E(3.5f), 4},           {E(1001), 1001},
      {E(-2.5f), -2},    {E(0.5f), 0},           {E(0.75f), 1},
      {E(-0.0f), 0},     {E(1e-40f), 0},         {E(32767), 32767},
      {E(32767.5f), {}}, {E(-32768.5f), -32768}, {E(-32768), -32768},
      {E(-32769), {}},   {E(65536), {}},         {E(1e10f), {}},
      {E(1) / E(0), {}}, {E(0) / E(0), {}},
  };
  for (const Case& c : cases) {
    int16_t index = 0;
    std::optional<uint8_t> error =
        CatchRaisedError([&] { index = CounterToIndex(c.counter, kWhere); });
    if (c.index) {
      EXPECT_EQ(error, std::nullopt) << *c.index;
      EXPECT_EQ(index, *c.index);
    } else {
      EXPECT_EQ(error, 6) << c.counter.significand();
    }
  }
}

// Singles as counters against the host's rounding of the same value (a
// Single converts to double exactly; nearbyint rounds ties to even). From
// 1/4 up to 2^17 of either sign, every pattern of the top 15 fraction bits
// with the low 8 bits 00, 01, 80 or FF: that is every whole number of the
// range (none needs the low 8 bits), the Singles either side of each, and
// the halves between them. A sample of all other patterns besides. Catching
// the error is slow, so out of range only the values next to the ends of
// the range and the sample are tried.
TEST(CounterToIndexTest, MatchesHostRoundingOfSingles) {
  uint64_t mismatches = 0;
  auto check = [&](uint32_t bits, bool near_range) {
    const Single x = Single::FromBits(bits);
    const double value = static_cast<double>(x.value());
    const double rounded = std::nearbyint(value);
    if (std::isfinite(value) && rounded >= -32768 && rounded <= 32767) {
      if (CounterToIndex(ExtendedReal(x), kWhere) !=
          static_cast<int16_t>(rounded)) {
        if (++mismatches <= 5) ADD_FAILURE() << "bits " << bits;
      }
    } else if (!near_range || std::fabs(value) <= 32770) {
      if (CatchRaisedError([&] { CounterToIndex(ExtendedReal(x), kWhere); }) !=
          std::optional<uint8_t>(6)) {
        if (++mismatches <= 5) ADD_FAILURE() << "no error 6 for bits " << bits;
      }
    }
  };
  constexpr uint32_t kSignBit = 0x80000000u;
  for (uint32_t exponent = 125; exponent <= 144; ++exponent) {  // 1/4..2^17
    for (uint32_t top = 0; top < (1u << 15); ++top) {
      for (uint32_t low : {0x00u, 0x01u, 0x80u, 0xFFu}) {
        const uint32_t bits = exponent << 23 | top << 8 | low;
        check(bits, true);
        check(bits | kSignBit, true);
      }
    }
  }
  for (uint64_t pattern = 0; pattern <= 0xFFFFFFFFu; pattern += 65521) {
    check(static_cast<uint32_t>(pattern), false);  // a prime stride
  }
  EXPECT_EQ(mismatches, 0u);
}

// A whole counter that carries a fault raises error 6 as any other.
TEST(CounterToIndexTest, FaultOnAWholeCounterRaisesOverflow) {
  for (float whole : {1.0f, 1000.0f, -32767.0f}) {
    EXPECT_EQ(CatchRaisedError([&] {
                CounterToIndex(E(whole).WithFaults(kOverflowFault), kWhere);
              }),
              6)
        << whole;
  }
}

TEST(CompareCounterTest, ComparesExactly) {
  const ExtendedReal just_above_one = Scaled(0, (uint64_t{1} << 63) + 1);
  struct Case {
    ExtendedReal limit, counter;
    Comparison result;
  } cases[] = {
      {E(1000), E(1001), Comparison::kGreater},
      {E(1000), E(1000), Comparison::kEqual},
      {E(1000), E(999), Comparison::kLess},
      {E(0), E(-0.0f), Comparison::kEqual},
      {E(-0.0f), E(0), Comparison::kEqual},
      {E(-1), E(-2), Comparison::kLess},
      {E(-2), E(-1), Comparison::kGreater},
      {E(-1), E(1), Comparison::kGreater},
      {E(1), E(-1), Comparison::kLess},
      {E(1), just_above_one, Comparison::kGreater},
      {just_above_one, E(1), Comparison::kLess},
      {E(0), E(1e-45f), Comparison::kGreater},
      {E(-1e-45f), E(0), Comparison::kGreater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareCounter(c.limit, c.counter), c.result)
        << c.limit.biased_exponent() << " " << c.counter.biased_exponent();
  }
}

// Pairs of Singles against the host's comparison of the same values, with an
// unordered pair counting as kGreater. Values from a simple generator over
// all bit patterns, and neighbours of each so that equal exponents and
// equal values come up often.
TEST(CompareCounterTest, MatchesHostComparisonOfSingles) {
  uint64_t state = 0x9E3779B97F4A7C15u;  // any odd seed
  auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;  // LCG
    return static_cast<uint32_t>(state >> 32);
  };
  uint64_t mismatches = 0;
  for (int i = 0; i < 4000000; ++i) {
    const uint32_t a = next();
    const uint32_t r = next();
    // Neighbours, the value with its sign flipped, or an independent one.
    const uint32_t b = (r & 3) == 0   ? a + (r >> 30) - 1
                       : (r & 3) == 1 ? a ^ 0x80000000u
                       : (r & 3) == 2 ? (a & 0xFF800000u) | (r >> 9)
                                      : next();
    const float l = Single::FromBits(a).value();
    const float c = Single::FromBits(b).value();
    const Comparison expected = c < l    ? Comparison::kLess
                                : c == l ? Comparison::kEqual
                                         : Comparison::kGreater;
    if (CompareCounter(ExtendedReal(Single::FromBits(a)),
                       ExtendedReal(Single::FromBits(b))) != expected) {
      if (++mismatches <= 5) ADD_FAILURE() << a << " " << b;
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

}  // namespace
}  // namespace korvat
