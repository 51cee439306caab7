// The hand-over of a finished fit to a host that can draw it.
#ifndef KORVAT_FIT_FIT_PLOT_HOST_H_
#define KORVAT_FIT_FIT_PLOT_HOST_H_

#include "errors/arithmetic/single.h"
#include "fit/fit_line.h"
#include "fit/point_table.h"

namespace korvat {

// Hands a finished fit to a host that can draw it: cells 1 to `count` of
// `table` as the program stored them, and the intercept and slope it
// printed. Only the browser's page draws (fit_plot_web.cc); on a console,
// POSIX or Windows, it draws none (fit_plot_none.cc). It writes nothing to
// the program's streams.
void ShowFitOnHost(const PointTable& table, Single count, const LineFit& fit);

}  // namespace korvat

#endif  // KORVAT_FIT_FIT_PLOT_HOST_H_
