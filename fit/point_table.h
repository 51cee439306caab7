// The point table: up to 1000 points, x and y, in cells 1 to n.
#ifndef KORVAT_FIT_POINT_TABLE_H_
#define KORVAT_FIT_POINT_TABLE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "errors/arithmetic/single.h"

namespace korvat {

// The most points the program holds; the collection loops and the fit
// compare their counter with it as a Single.
inline constexpr float kMaxPoints = 1000.0f;

// The points of the fit: cells 1 to n of x and y are used, cell 0 never is.
// Every cell starts at 0.
struct PointTable {
  static constexpr size_t kCells = 1001;  // indices 0 to 1000

  std::array<Single, kCells> x{};
  std::array<Single, kCells> y{};

  // The cell number that CounterToIndex gave. The loops never pass one
  // outside 1..1000; should one ever come, the program stops rather than
  // touch memory beside the table.
  static size_t Cell(int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= kCells) std::abort();
    return static_cast<size_t>(index);
  }
};

}  // namespace korvat

#endif  // KORVAT_FIT_POINT_TABLE_H_
