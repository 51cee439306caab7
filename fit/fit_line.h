// The least-squares fit: its variables and its statements' failure points.
#ifndef KORVAT_FIT_FIT_LINE_H_
#define KORVAT_FIT_FIT_LINE_H_

#include "console/output/output.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"
#include "fit/point_table.h"

namespace korvat {

// The failure points of the fit's statements, in the order they run. Each
// arithmetic fault is raised by the store of its statement.
inline constexpr FailurePoint kLimitPoint = AtOffset(0x0703);
inline constexpr FailurePoint kSumCounterStartPoint = AtOffset(0x070B);
inline constexpr FailurePoint kSumCellPoint = AtOffset(0x071E);
inline constexpr FailurePoint kSumXPoint = AtOffset(0x0731);
inline constexpr FailurePoint kSumYPoint = AtOffset(0x0744);
inline constexpr FailurePoint kSumXXPoint = AtOffset(0x075B);
inline constexpr FailurePoint kSumXYPoint = AtOffset(0x0772);
inline constexpr FailurePoint kSumCounterPoint = AtOffset(0x0783);
inline constexpr FailurePoint kMeanXPoint = AtOffset(0x0796);
inline constexpr FailurePoint kMeanYPoint = AtOffset(0x07A9);
inline constexpr FailurePoint kSlopePoint = AtOffset(0x07CA);
inline constexpr FailurePoint kInterceptPoint = AtOffset(0x07E1);

// The variables of the fit once it is done: the four sums, the two means
// and the line y = intercept + slope * x.
struct LineFit {
  Single sumX;
  Single sumY;
  Single sumXX;
  Single sumXY;
  Single meanX;
  Single meanY;
  Single slope;
  Single intercept;
};

// The least-squares arithmetic on cells 1 to `count` of `table`, statement
// by statement, each rounded once to Single when stored. An arithmetic
// fault raises error 6 or 11 at the failing statement's point. `count` is
// a whole number from 0 to 1000.
LineFit ComputeLineFit(const PointTable& table, Single count);

// The fit as the program's last step: computes it, prints the intercept
// and slope lines and ends the run.
[[noreturn]] void FitLine(ConsoleOutput& output, const PointTable& table,
                          Single count);

}  // namespace korvat

#endif  // KORVAT_FIT_FIT_LINE_H_
