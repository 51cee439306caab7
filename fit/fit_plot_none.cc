// The fit's plot on a console: none.
#include "fit/fit_plot_host.h"

namespace korvat {

// A console has nowhere to draw: the printed results are all there is.
void ShowFitOnHost(const PointTable&, Single, const LineFit&) {}

}  // namespace korvat
