#ifndef KORVAT_ERRORS_LOOP_COUNTER_H_
#define KORVAT_ERRORS_LOOP_COUNTER_H_

#include <cstdint>

#include "errors/extended_real.h"
#include "errors/failure_point.h"

namespace korvat {

// The loop counter as a table index: rounded to nearest with ties to even;
// error 6 for a value outside -32768..32767 (or not finite).
int16_t CounterToIndex(ExtendedReal counter, FailurePoint where);

enum class Comparison { kLess, kEqual, kGreater };

// Exact comparison of `counter` with `limit` (+0 equals -0): kLess means the
// counter is below the limit.
Comparison CompareCounter(ExtendedReal limit, ExtendedReal counter);

}  // namespace korvat

#endif  // KORVAT_ERRORS_LOOP_COUNTER_H_
