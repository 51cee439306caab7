// Single, the program's stored real: IEEE 754 binary32.
#ifndef KORVAT_ERRORS_ARITHMETIC_SINGLE_H_
#define KORVAT_ERRORS_ARITHMETIC_SINGLE_H_

#include <cstdint>
#include <limits>

#include "errors/arithmetic/bit_cast.h"

namespace korvat {

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4 &&
                  std::numeric_limits<float>::digits == 24,
              "Single needs IEEE 754 binary32 floats");

// A stored real of the program: IEEE 754 binary32, subnormals included.
// It has no arithmetic of its own on purpose: every operation on Single
// values loads them into ExtendedReal (extended_real.h), and a result comes
// back only through the store rule (Store), so no host float arithmetic can
// slip into a statement.
class Single {
 public:
  constexpr Single() = default;
  constexpr explicit Single(float value) : value_(value) {}
  static constexpr Single FromBits(uint32_t bits) {
    return Single(BitCast<float>(bits));
  }

  constexpr float value() const { return value_; }
  constexpr uint32_t bits() const { return BitCast<uint32_t>(value_); }

 private:
  float value_ = 0.0f;
};

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_SINGLE_H_
