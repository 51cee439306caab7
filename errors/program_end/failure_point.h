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

// Each place that can fail names its own offset. The folders keep their
// offsets in ranges of their own so that no two places share one:
//   errors/    0x0100 - 0x01FF
//   console/   0x0200 - 0x03FF
//   datafile/  0x0400 - 0x05FF
//   fit/       0x0600 - 0x07FF
constexpr FailurePoint AtOffset(uint16_t offset) {
  return FailurePoint{kCodeSegment, offset};
}

}  // namespace korvat

#endif  // KORVAT_ERRORS_PROGRAM_END_FAILURE_POINT_H_
