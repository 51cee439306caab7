/*
 * Computes a least-squares line with integer arithmetic, as a model of a calculation that works in
 * 64-bit precision and stores binary32 results. Natural holds unsigned integers of any length;
 * Binary adds a sign and a power of two, so sums and products are exact until Round cuts them.
 * Statements joins these into operations rounded to 64 bits and stores rounded again to 24.
 * ReferenceFit runs the statements in a fixed order and stops at the first fault, leaving the
 * values stored so far in the outcome.
 */
#include "tests/support/fit_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "fit/fit_line.h"

namespace korvat::reference {

// --- Natural

Natural::Natural(uint64_t value) {
  // Limbs are 32 bits wide, the lowest first.
  limbs_ = {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
  Trim();
}

// Keeps the top limb nonzero and zero as no limbs at all. Compare judges by the number of limbs
// first and BitLength reads the top one, so both depend on this.
void Natural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

int Natural::BitLength() const {
  if (limbs_.empty()) return 0;
  // For 2^32 the limbs are 0 and 1, giving 32 + 1 = 33 bits.
  return static_cast<int>(limbs_.size() - 1) * 32 +
         std::bit_width(limbs_.back());
}

// Higher limbs are ignored: ToFloat checks the length first, and Round needs only the lowest bit.
uint64_t Natural::Low64() const {
  uint64_t low = limbs_.size() > 0 ? limbs_[0] : 0;
  uint64_t high = limbs_.size() > 1 ? limbs_[1] : 0;
  return high << 32 | low;
}

int Compare(const Natural& a, const Natural& b) {
  if (a.limbs_.size() != b.limbs_.size()) {
    return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  }
  for (size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

Natural operator+(const Natural& a, const Natural& b) {
  Natural sum;
  size_t size = std::max(a.limbs_.size(), b.limbs_.size());
  uint64_t carry = 0;
  for (size_t i = 0; i < size; ++i) {
    uint64_t total = carry;
    if (i < a.limbs_.size()) total += a.limbs_[i];
    if (i < b.limbs_.size()) total += b.limbs_[i];
    sum.limbs_.push_back(static_cast<uint32_t>(total));
    carry = total >> 32;
  }
  // No Trim is needed: if the top limb wraps to zero, this carry stands above it.
  if (carry != 0) sum.limbs_.push_back(static_cast<uint32_t>(carry));
  return sum;
}

Natural operator-(const Natural& a, const Natural& b) {
  if (Compare(a, b) < 0) std::abort();  // the model never needs a negative
  Natural difference;
  int64_t borrow = 0;
  for (size_t i = 0; i < a.limbs_.size(); ++i) {
    int64_t total = static_cast<int64_t>(a.limbs_[i]) - borrow;
    if (i < b.limbs_.size()) total -= b.limbs_[i];
    borrow = total < 0 ? 1 : 0;
    // The lowest total is 0 - 0xFFFFFFFF - 1 = -2^32, so adding 2^32 once always brings it back
    // into a limb's range.
    if (total < 0) total += int64_t{1} << 32;
    difference.limbs_.push_back(static_cast<uint32_t>(total));
  }
  difference.Trim();
  return difference;
}

Natural operator*(const Natural& a, const Natural& b) {
  Natural product;
  if (a.IsZero() || b.IsZero()) return product;
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (size_t i = 0; i < a.limbs_.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.limbs_.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      uint64_t total = static_cast<uint64_t>(a.limbs_[i]) * b.limbs_[j] +
                       product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<uint32_t>(total);
      carry = total >> 32;
    }
    // Assigned, not added: earlier rows reached only the limb below this one.
    product.limbs_[i + b.limbs_.size()] = static_cast<uint32_t>(carry);
  }
  product.Trim();
  return product;
}

Natural Natural::ShiftedLeft(int bits) const {
  if (IsZero() || bits == 0) return *this;
  Natural shifted;
  shifted.limbs_.assign(static_cast<size_t>(bits / 32), 0);
  int part = bits % 32;
  uint32_t carry = 0;
  for (uint32_t limb : limbs_) {
    // A part of 0 is kept apart because the carry would then need a shift by 32, which is
    // undefined for a 32-bit value.
    shifted.limbs_.push_back(part == 0 ? limb : (limb << part | carry));
    carry = part == 0 ? 0 : limb >> (32 - part);
  }
  if (carry != 0) shifted.limbs_.push_back(carry);
  return shifted;
}

Natural Natural::ShiftedRight(int bits) const {
  size_t whole = static_cast<size_t>(bits / 32);
  Natural shifted;
  if (whole >= limbs_.size()) return shifted;
  int part = bits % 32;
  for (size_t i = whole; i < limbs_.size(); ++i) {
    // Two neighbouring limbs in 64 bits let the low bits of the upper one move down, and a part of
    // 0 needs no case of its own.
    uint64_t pair = limbs_[i];
    if (i + 1 < limbs_.size())
      pair |= static_cast<uint64_t>(limbs_[i + 1]) << 32;
    shifted.limbs_.push_back(static_cast<uint32_t>(pair >> part));
  }
  shifted.Trim();
  return shifted;
}

// The results are cleared before `a` is read, so neither may be the same object as `a` or `b`. The
// remainder is below `b` before each step, hence below 2b after the next bit comes in, and one
// subtraction is enough. For 7 / 2 the remainders are 1, 1, 1 and the quotient grows 0, 2, 3.
void Natural::Divide(const Natural& a, const Natural& b, Natural& quotient,
                     Natural& remainder) {
  if (b.IsZero()) std::abort();
  // Long division, one bit of the quotient at a time.
  quotient = Natural();
  remainder = Natural();
  const Natural one(1);
  for (int bit = a.BitLength() - 1; bit >= 0; --bit) {
    remainder = remainder.ShiftedLeft(1);
    if ((a.limbs_[static_cast<size_t>(bit / 32)] >> (bit % 32)) & 1) {
      remainder = remainder + one;
    }
    if (Compare(remainder, b) >= 0) {
      remainder = remainder - b;
      quotient = quotient + one.ShiftedLeft(bit);
    }
  }
}

// --- Binary

Binary Binary::FromFloat(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  Binary v;
  v.negative = (bits >> 31) != 0;
  uint32_t field = bits >> 23 & 0xFF;
  uint32_t fraction = bits & 0x7FFFFF;
  if (field == 0xFF) std::abort();  // the program never holds one
  if (field == 0) {
    v.mantissa = Natural(fraction);  // subnormal, or zero
    v.exponent = -149;
  } else {
    v.mantissa = Natural(fraction | 0x800000);
    // The mantissa is taken as an integer, so the exponent drops by 23 beyond the bias of 127: 1.0
    // has field 127 and becomes 2^23 * 2^-23.
    v.exponent = static_cast<int>(field) - 150;
  }
  return v;
}

Binary Binary::FromInteger(int64_t value) {
  Binary v;
  v.negative = value < 0;
  v.mantissa = Natural(static_cast<uint64_t>(value < 0 ? -value : value));
  return v;
}

float Binary::ToFloat() const {
  // 25 bits rather than 24, because rounding up can carry into 2^24. A double holds either
  // exactly, and the comparison below stops any value that the cast would have to round.
  if (mantissa.BitLength() > 25) std::abort();
  double magnitude =
      std::ldexp(static_cast<double>(mantissa.Low64()), exponent);
  float result = static_cast<float>(magnitude);
  if (static_cast<double>(result) != magnitude) std::abort();  // not a Single
  return negative ? -result : result;
}

namespace {

// Both mantissas over the smaller exponent of the two.
void Align(const Binary& a, const Binary& b, Natural& ma, Natural& mb,
           int& exponent) {
  // Taking the smaller exponent makes both shifts left shifts, so no bit is lost: 3 * 2^4 and 1 *
  // 2^1 become 24 and 1 over 2^1.
  exponent = std::min(a.exponent, b.exponent);
  ma = a.mantissa.ShiftedLeft(a.exponent - exponent);
  mb = b.mantissa.ShiftedLeft(b.exponent - exponent);
}

}  // namespace

Binary Add(const Binary& a, const Binary& b) {
  // Zeros are settled before aligning, since their exponent says nothing about their size and
  // their sign needs its own rule.
  if (a.IsZero() && b.IsZero()) {
    Binary zero;
    zero.negative = a.negative && b.negative;  // -0 + -0 only is -0
    return zero;
  }
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  Binary sum;
  Natural ma, mb;
  Align(a, b, ma, mb, sum.exponent);
  if (a.negative == b.negative) {
    sum.negative = a.negative;
    sum.mantissa = ma + mb;
    return sum;
  }
  int order = Compare(ma, mb);
  if (order == 0) return Binary();  // x - x is +0
  // The larger magnitude gives the sign and is the one subtracted from, as Natural cannot go below
  // zero.
  sum.negative = order > 0 ? a.negative : b.negative;
  sum.mantissa = order > 0 ? ma - mb : mb - ma;
  return sum;
}

Binary Subtract(const Binary& a, const Binary& b) {
  Binary negated = b;
  negated.negative = !b.negative;
  return Add(a, negated);
}

Binary Multiply(const Binary& a, const Binary& b) {
  Binary product;
  // Set for a zero product too, so -0 comes out where the signs differ.
  product.negative = a.negative != b.negative;
  product.mantissa = a.mantissa * b.mantissa;
  product.exponent = product.mantissa.IsZero() ? 0 : a.exponent + b.exponent;
  return product;
}

int CompareMagnitude(const Binary& a, const Binary& b) {
  if (a.IsZero() || b.IsZero()) {
    return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
  }
  Natural ma, mb;
  int exponent;
  Align(a, b, ma, mb, exponent);
  return Compare(ma, mb);
}

// Rounds to the nearest value of `bits` significant bits, ties to even, with no bit below
// 2^min_exponent. `sticky` says that the exact magnitude lies slightly above `v`, by less than its
// last bit.
Binary Round(const Binary& v, int bits, int min_exponent, bool sticky) {
  if (v.IsZero()) return v;
  int top = v.exponent + v.mantissa.BitLength() - 1;  // 2^top <= |v|
  // The weight of the last bit kept. For 2^24 + 3 at 24 bits, top is 24 and quantum 1: 2^23 + 1 is
  // kept and 1 dropped, a tie on an odd number, so the result is 2^24 + 4. The minimum takes over
  // for tiny values, which keep fewer bits.
  int quantum = std::max(top - bits + 1, min_exponent);
  if (quantum <= v.exponent) {
    if (sticky) std::abort();  // a sticky value always brings spare bits
    return v;                  // already exact at this width
  }
  int shift = quantum - v.exponent;
  Natural kept = v.mantissa.ShiftedRight(shift);
  Natural dropped = v.mantissa - kept.ShiftedLeft(shift);
  // The shift is at least 1 after the return above, so half a quantum is a whole number here.
  int against_half = Compare(dropped, Natural(1).ShiftedLeft(shift - 1));
  if (against_half == 0 && sticky) against_half = 1;
  bool odd = (kept.Low64() & 1) != 0;
  if (against_half > 0 || (against_half == 0 && odd)) kept = kept + Natural(1);
  Binary rounded;
  rounded.negative = v.negative;
  rounded.mantissa = kept;
  // A value can round away to nothing; its sign stays.
  rounded.exponent = kept.IsZero() ? 0 : quantum;
  return rounded;
}

Binary DivideRounded(const Binary& a, const Binary& b, int bits,
                     int min_exponent) {
  if (b.IsZero()) std::abort();
  Binary quotient;
  quotient.negative = a.negative != b.negative;
  if (a.IsZero()) return quotient;
  // Enough quotient bits for the rounding bit and one more; what the
  // remainder leaves over only tells whether the exact value lies above.
  int extra =
      std::max(0, bits + 2 + b.mantissa.BitLength() - a.mantissa.BitLength());
  Natural remainder;
  Natural::Divide(a.mantissa.ShiftedLeft(extra), b.mantissa, quotient.mantissa,
                  remainder);
  quotient.exponent = a.exponent - b.exponent - extra;
  return Round(quotient, bits, min_exponent, !remainder.IsZero());
}

// --- The fit

namespace {

constexpr int kExtendedBits = 64;
// The last bit of a 64-bit mantissa whose first bit weighs 2^-16382. No upper limit is checked, as
// products of two binary32 values stay below 2^256.
constexpr int kExtendedMinExponent = -16382 - 63;
constexpr int kSingleBits = 24;
constexpr int kSingleMinExponent = -149;

constexpr uint8_t kOverflow = 6;
constexpr uint8_t kDivisionByZero = 11;

// One statement of the fit: each operation rounded to 64 bits, the result
// rounded to binary32 when stored, the first fault kept.
class Statements {
 public:
  explicit Statements(FitOutcome& outcome) : outcome_(outcome) {}

  static Binary Load(float v) { return Binary::FromFloat(v); }
  static Binary Sum(const Binary& a, const Binary& b) {
    return Round(Add(a, b), kExtendedBits, kExtendedMinExponent);
  }
  static Binary Difference(const Binary& a, const Binary& b) {
    return Round(Subtract(a, b), kExtendedBits, kExtendedMinExponent);
  }
  static Binary Product(const Binary& a, const Binary& b) {
    return Round(Multiply(a, b), kExtendedBits, kExtendedMinExponent);
  }

  // a / b; a zero divisor is the fault of the statement at `where`.
  std::optional<Binary> Quotient(const Binary& a, const Binary& b,
                                 FailurePoint where) {
    if (b.IsZero()) {
      // A zero divisor has two outcomes: 0 / 0 is reported as kOverflow, any other dividend as
      // kDivisionByZero.
      Fail(a.IsZero() ? kOverflow : kDivisionByZero, where);
      return std::nullopt;
    }
    return DivideRounded(a, b, kExtendedBits, kExtendedMinExponent);
  }

  // The store rule: a magnitude of 2^128 - 2^103 or more overflows.
  bool Store(const std::optional<Binary>& value, FailurePoint where,
             float& target) {
    // Quotient has already recorded its fault, so an empty value only passes the failure on.
    if (!value) return false;
    Binary threshold;
    // (2^25 - 1) * 2^103 lies halfway between the largest binary32 value, 2^128 - 2^104, and
    // 2^128. The tie would go up to 2^128, so equality counts as overflow, and whatever is below
    // rounds to a finite value.
    threshold.mantissa = Natural((uint64_t{1} << 25) - 1);
    threshold.exponent = 103;
    if (CompareMagnitude(*value, threshold) >= 0) {
      Fail(kOverflow, where);
      return false;
    }
    // A second rounding, after the one to 64 bits; going from the exact result straight to 24 bits
    // could give another value. On failure `target` keeps what it held.
    target = Round(*value, kSingleBits, kSingleMinExponent).ToFloat();
    return true;
  }

 private:
  void Fail(uint8_t number, FailurePoint where) {
    // Overwrites without a check; the first fault is kept because ReferenceFit runs no statement
    // after a failed one.
    outcome_.fault = Fault{number, where};
  }
  FitOutcome& outcome_;
};

}  // namespace

// `y` must have at least as many values as `x`, whose size alone sets the count. An empty `x`
// makes the count zero, so the fit ends with a fault at kMeanXPoint.
FitOutcome ReferenceFit(std::span<const float> x, std::span<const float> y) {
  FitOutcome fit;
  Statements s(fit);
  auto L = &Statements::Load;
  // sum = x + sum, sum = x * x + sum and so on, each stored at once.
  for (size_t i = 0; i < x.size(); ++i) {
    // The order decides which fault is reported when several sums would overflow for the same
    // point. Each sum is read back as binary32, so its rounding error carries into the next round.
    if (!s.Store(s.Sum(L(x[i]), L(fit.sumX)), kSumXPoint, fit.sumX) ||
        !s.Store(s.Sum(L(y[i]), L(fit.sumY)), kSumYPoint, fit.sumY) ||
        !s.Store(s.Sum(s.Product(L(x[i]), L(x[i])), L(fit.sumXX)), kSumXXPoint,
                 fit.sumXX) ||
        !s.Store(s.Sum(s.Product(L(x[i]), L(y[i])), L(fit.sumXY)), kSumXYPoint,
                 fit.sumXY)) {
      return fit;
    }
  }
  const Binary count = Binary::FromInteger(static_cast<int64_t>(x.size()));
  // The point is given twice: Quotient reports a zero count there, Store an overflow.
  if (!s.Store(s.Quotient(L(fit.sumX), count, kMeanXPoint), kMeanXPoint,
               fit.meanX) ||
      !s.Store(s.Quotient(L(fit.sumY), count, kMeanYPoint), kMeanYPoint,
               fit.meanY)) {
    return fit;
  }
  // (sumXY - sumX * meanY) / (sumXX - sumX * meanX)
  Binary numerator =
      s.Difference(L(fit.sumXY), s.Product(L(fit.sumX), L(fit.meanY)));
  // Neither difference is stored, so both enter the division with 64 bits. With sums 3, 8, 5 and
  // 13 for x, y, xx and xy over two points, the means are 1.5 and 4, the numerator 13 - 12 = 1,
  // the denominator 5 - 4.5 = 0.5 and the slope 2; the intercept is 4 - 3 = 1.
  Binary denominator =
      s.Difference(L(fit.sumXX), s.Product(L(fit.sumX), L(fit.meanX)));
  if (!s.Store(s.Quotient(numerator, denominator, kSlopePoint), kSlopePoint,
               fit.slope)) {
    return fit;
  }
  // meanY - slope * meanX
  s.Store(s.Difference(L(fit.meanY), s.Product(L(fit.slope), L(fit.meanX))),
          kInterceptPoint, fit.intercept);
  // The result of the last store needs no test: a failure is already in the outcome's fault.
  return fit;
}

}  // namespace korvat::reference
