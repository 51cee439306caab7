#include "fit/fit_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "errors/run_end.h"

namespace korvat {
namespace {

struct Outcome {
  std::optional<uint8_t> error;
  LineFit fit{};
};

Outcome Fit(const std::vector<float>& x, const std::vector<float>& y) {
  PointTable table;
  for (size_t i = 0; i < x.size(); ++i) {
    table.x[i + 1] = Single(x[i]);
    table.y[i + 1] = Single(y[i]);
  }
  Outcome outcome;
  outcome.error = CatchRaisedError([&] {
    outcome.fit = ComputeLineFit(table, Single(static_cast<float>(x.size())));
  });
  return outcome;
}

TEST(ComputeLineFit, WorkedLines) {
  struct Case {
    std::vector<float> x, y;
    float intercept, slope;
  } cases[] = {
      {{1, 2, 3}, {3, 5, 7}, 1, 2},
      {{0, 1}, {1, 0}, 1, -1},
      {{-2, 0, 2, 4}, {5, 4, 3, 2}, 4, -0.5f},
  };
  for (const Case& c : cases) {
    Outcome outcome = Fit(c.x, c.y);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.fit.intercept.value(), c.intercept);
    EXPECT_EQ(outcome.fit.slope.value(), c.slope);
  }
}

TEST(ComputeLineFit, ResidueDenominatorIsPrinted) {
  // 0.1 squared in Single minus its exact square: about 4.1E-10, not zero.
  Outcome outcome = Fit({0.1f}, {5});
  ASSERT_FALSE(outcome.error);
  EXPECT_NEAR(outcome.fit.slope.value(), -18.181818, 1e-4);
  EXPECT_NEAR(outcome.fit.intercept.value(), 6.818182, 1e-5);
}

TEST(ComputeLineFit, ProductIsNotRoundedBeforeTheSum) {
  // 1 + 4097^2 = 2^24 + 8194 rounded once; rounding the square first (a
  // tie, to even) would leave 2^24 + 8192.
  Outcome outcome = Fit({1, 4097}, {0, 0});
  ASSERT_FALSE(outcome.error);
  EXPECT_EQ(outcome.fit.sumXX.value(), 16777216.0f + 8194.0f);
}

TEST(ComputeLineFit, Faults) {
  struct Case {
    std::vector<float> x, y;
    uint8_t error;
  } cases[] = {
      {{}, {}, 6},                      // no points: 0 / 0 in the first mean
      {{3}, {4}, 6},                    // 0 / 0 in the slope
      {{1, 1, 1}, {1, 1, 2}, 11},       // residue of meanY over 0
      {{1e20f}, {1}, 6},                // sumXX would be 1E40
      {{1.5e19f, 1.5e19f}, {0, 1}, 6},  // the sum of squares overflows
      {{3e38f, 3e38f}, {1, 2}, 6},      // so does the sum of x
  };
  for (const Case& c : cases) {
    Outcome outcome = Fit(c.x, c.y);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(*outcome.error, c.error);
  }
}

}  // namespace
}  // namespace korvat
