/*
 * Checks how a loop counter is rounded to a 16-bit index and how it compares with a limit, each
 * through a table of cases run in one loop. E builds values from floats; Scaled sets exponent and
 * significand directly where a float is too coarse. A raised error is caught as its number, so the
 * later cases still run.
 */
#include "errors/loop_counter.h"

#include <gtest/gtest.h>

#include <optional>

#include "errors/run_end.h"

namespace korvat {
namespace {

constexpr FailurePoint kWhere = AtOffset(0x01F2);

ExtendedReal E(float x) { return ExtendedReal(Single(x)); }

// 2^power as an ExtendedReal with `significand` in place of the bare 1.
ExtendedReal Scaled(int power, uint64_t significand) {
  // 16383 is the exponent bias, so power 0 with significand 2^63 is 1.0, and 2^63 + 1 gives 1 +
  // 2^-63, too fine for a float or a double.
  return ExtendedReal::FromParts(false, static_cast<uint16_t>(16383 + power),
                                 significand);
}

TEST(CounterToIndexTest, RoundsToNearestEvenWithinSixteenBits) {
  struct Case {
    ExtendedReal counter;
    // A tie goes to the even neighbour: 32767.5 would become 32768, which is out of range, while
    // -32768.5 becomes -32768 and still fits.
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
      // The index starts at 0, so without this check an error raised in a case that expects 0
      // would pass unnoticed.
      EXPECT_EQ(error, std::nullopt) << *c.index;
      EXPECT_EQ(index, *c.index);
    } else {
      EXPECT_EQ(error, 6) << c.counter.significand();
    }
  }
}

TEST(CompareCounterTest, ComparesExactly) {
  const ExtendedReal just_above_one = Scaled(0, (uint64_t{1} << 63) + 1);
  struct Case {
    // The limit comes first, but the result describes the counter: {1000, 1001} is kGreater.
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

}  // namespace
}  // namespace korvat
