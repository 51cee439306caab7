// The fit's plot on the browser's page: the points and the line go over.
#include <vector>

#include "fit/fit_plot_host.h"
#include "host/web_bridge_web.h"

namespace korvat {

// The page draws the points and the line; the cells go over as plain
// floats, one array for x and one for y.
void ShowFitOnHost(const PointTable& table, Single count, const LineFit& fit) {
  const size_t points = static_cast<size_t>(count.value());
  std::vector<float> x;
  std::vector<float> y;
  x.reserve(points);
  y.reserve(points);
  for (size_t cell = 1; cell <= points && cell < PointTable::kCells; ++cell) {
    x.push_back(table.x[cell].value());
    y.push_back(table.y[cell].value());
  }
  WebShowFit(x.data(), y.data(), x.size(), fit.intercept.value(),
             fit.slope.value());
}

}  // namespace korvat
