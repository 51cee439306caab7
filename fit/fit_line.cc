// The least-squares fit of the points, and its printed intercept and slope.
#include "fit/fit_line.h"

#include "console/output/output.h"
#include "errors/arithmetic/extended_real.h"
#include "errors/arithmetic/loop_counter.h"
#include "errors/program_end/run_end.h"
#include "fit/fit_plot_host.h"

namespace korvat {

LineFit ComputeLineFit(const PointTable& table, Single count) {
  const Single kOne(1.0f);
  const auto& x = table.x;
  const auto& y = table.y;
  LineFit fit;
  auto& [sumX, sumY, sumXX, sumXY, meanX, meanY, slope, intercept] = fit;

  // The limit is taken once, before the loop; the counter runs from 1.
  const Single limit = Store(count, kLimitPoint);
  Single counter = Store(kOne, kSumCounterStartPoint);
  while (CompareCounter(limit, counter) != Comparison::kGreater) {
    const size_t i = PointTable::Cell(CounterToIndex(counter, kSumCellPoint));
    sumX = Store(x[i] + sumX, kSumXPoint);
    sumY = Store(y[i] + sumY, kSumYPoint);
    // The products keep all their bits: only the sums are rounded.
    sumXX = Store(x[i] * x[i] + sumXX, kSumXXPoint);
    sumXY = Store(x[i] * y[i] + sumXY, kSumXYPoint);
    counter = Store(counter + kOne, kSumCounterPoint);
  }

  // With no points this is 0 / 0: error 6.
  meanX = Store(sumX / count, kMeanXPoint);
  meanY = Store(sumY / count, kMeanYPoint);
  // The centred form with the stored means; numerator and denominator stay
  // extended, only the quotient is rounded. Equal x values leave a zero
  // denominator: 0 / 0 is error 6, a rounding residue over 0 is error 11.
  slope = Store((sumXY - sumX * meanY) / (sumXX - sumX * meanX), kSlopePoint);
  intercept = Store(meanY - slope * meanX, kInterceptPoint);
  return fit;
}

void FitLine(ConsoleOutput& output, const PointTable& table, Single count) {
  const LineFit fit = ComputeLineFit(table, count);
  output.PrintText("intercept = ");
  output.PrintNumberLine(fit.intercept);
  output.PrintText("slope =     ");
  output.PrintNumberLine(fit.slope);
  ShowFitOnHost(table, count, fit);
  EndProgram();
}

}  // namespace korvat
