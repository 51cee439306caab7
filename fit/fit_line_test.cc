// The fit on worked points: the line, or the error and where it is raised.
#include "fit/fit_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "errors/program_end/run_end.h"
#include "tests/unit_kit/fit_reference.h"

namespace korvat {
namespace {

// What a fit of worked points must give: the line, or the run-time error
// and the statement that raises it.
struct WorkedFit {
  const char* what;
  std::vector<float> x, y;
  uint8_t error = 0;  // 0: the fit is done
  FailurePoint where{};
  float intercept = 0, slope = 0;
  // 0: the line must come out exactly; else how far it may lie from the
  // intercept and slope above, worked out by hand.
  double tolerance = 0;
  std::optional<float> sumXX{};  // checked when given
};

const WorkedFit kWorkedFits[] = {
    {.what = "three points on a line",
     .x = {1, 2, 3},
     .y = {3, 5, 7},
     .intercept = 1,
     .slope = 2},
    {.what = "a falling line",
     .x = {0, 1},
     .y = {1, 0},
     .intercept = 1,
     .slope = -1},
    {.what = "a half slope",
     .x = {-2, 0, 2, 4},
     .y = {5, 4, 3, 2},
     .intercept = 4,
     .slope = -0.5f},
    // 0.1 squared in Single minus its exact square: about 4.1E-10, not
    // zero, so the slope is a quotient over that residue.
    {.what = "the residue of one point is the denominator",
     .x = {0.1f},
     .y = {5},
     .intercept = 6.818182f,
     .slope = -18.181818f,
     .tolerance = 1e-4},
    // 1 + 4097^2 = 2^24 + 8194 rounded once; rounding the square first (a
    // tie, to even) would leave 2^24 + 8192.
    {.what = "a product is not rounded before the sum",
     .x = {1, 4097},
     .y = {0, 0},
     .intercept = 0,
     .slope = 0,
     .sumXX = 16777216.0f + 8194.0f},
    {.what = "no points: 0 / 0 in the first mean",
     .x = {},
     .y = {},
     .error = 6,
     .where = kMeanXPoint},
    {.what = "one point: 0 / 0 in the slope",
     .x = {3},
     .y = {4},
     .error = 6,
     .where = kSlopePoint},
    {.what = "equal x: a residue of meanY over 0",
     .x = {1, 1, 1},
     .y = {1, 1, 2},
     .error = 11,
     .where = kSlopePoint},
    {.what = "sumXX would be 1E40",
     .x = {1e20f},
     .y = {1},
     .error = 6,
     .where = kSumXXPoint},
    {.what = "the second square overflows the sum of squares",
     .x = {1.5e19f, 1.5e19f},
     .y = {0, 1},
     .error = 6,
     .where = kSumXXPoint},
    // The sum of x takes 3E38, and the square overflows the sum of
    // squares before a second x could overflow that sum.
    {.what = "x at the top of the range",
     .x = {3e38f, 3e38f},
     .y = {1, 2},
     .error = 6,
     .where = kSumXXPoint},
};

// One fit's result in the terms of the table. The program's fit tells
// only the error's number: where it is raised shows in the report of a
// whole run.
struct Result {
  uint8_t error = 0;
  std::optional<FailurePoint> where;
  float sumXX = 0, intercept = 0, slope = 0;
};

Result ProgramFit(const WorkedFit& worked) {
  PointTable table;
  for (size_t i = 0; i < worked.x.size(); ++i) {
    table.x[i + 1] = Single(worked.x[i]);
    table.y[i + 1] = Single(worked.y[i]);
  }
  LineFit fit{};
  std::optional<uint8_t> error = CatchRaisedError([&] {
    fit = ComputeLineFit(table, Single(static_cast<float>(worked.x.size())));
  });
  return {error.value_or(0), std::nullopt, fit.sumXX.value(),
          fit.intercept.value(), fit.slope.value()};
}

Result ReferenceFit(const WorkedFit& worked) {
  reference::FitOutcome fit = reference::ReferenceFit(worked.x, worked.y);
  Result result{0, std::nullopt, fit.sumXX, fit.intercept, fit.slope};
  if (fit.fault) {
    result.error = fit.fault->number;
    result.where = fit.fault->where;
  }
  return result;
}

// The worked fits, each run against the program's fit and the independent
// reference alike.
class WorkedFitTest
    : public ::testing::TestWithParam<Result (*)(const WorkedFit&)> {};

TEST_P(WorkedFitTest, GivesTheWorkedResult) {
  for (const WorkedFit& worked : kWorkedFits) {
    SCOPED_TRACE(worked.what);
    Result result = GetParam()(worked);
    EXPECT_EQ(result.error, worked.error);
    if (result.where) {
      EXPECT_EQ(result.where->segment, worked.where.segment);
      EXPECT_EQ(result.where->offset, worked.where.offset);
    }
    if (worked.sumXX) {
      EXPECT_EQ(result.sumXX, *worked.sumXX);
    }
    if (worked.error != 0) continue;
    if (worked.tolerance == 0) {
      EXPECT_EQ(result.intercept, worked.intercept);
      EXPECT_EQ(result.slope, worked.slope);
    } else {
      EXPECT_NEAR(result.intercept, worked.intercept, worked.tolerance);
      EXPECT_NEAR(result.slope, worked.slope, worked.tolerance);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fits, WorkedFitTest, ::testing::Values(&ProgramFit, &ReferenceFit),
    [](const ::testing::TestParamInfo<Result (*)(const WorkedFit&)>& instance) {
      return std::string(instance.param == &ProgramFit ? "Program"
                                                       : "Reference");
    });

}  // namespace
}  // namespace korvat
