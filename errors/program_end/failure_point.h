// The failure point: the address that an error report shows.
#ifndef KORVAT_ERRORS_PROGRAM_END_FAILURE_POINT_H_
#define KORVAT_ERRORS_PROGRAM_END_FAILURE_POINT_H_

#include <cstdint>

namespace korvat {

// The address shown in an error report: a segment that stands for the
// program's code as a whole and an offset that names the failing place.
struct FailurePoint {
  uint16_t segment;
  uint16_t offset;
};

// The one segment of every failure point of the run.
inline constexpr uint16_t kCodeSegment = 0x1C4F;

// Every failure point of the program is a statement of the dialogue and
// the fit, in fit/ (dialogue.h, fit_line.h, main.cc): each names its own
// offset, from 0x0600 to 0x07FF, and no two share one. The console, the
// data file and the arithmetic name none: each operation that can fail
// takes the point of its caller's statement (`where`) and raises its error
// there; only an error that is caught where it is raised, and never
// reported, is raised at offset 0.
constexpr FailurePoint AtOffset(uint16_t offset) {
  return FailurePoint{kCodeSegment, offset};
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_FAILURE_POINT_H_
