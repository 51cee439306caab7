// The independent model of the fit's arithmetic, on GMP's integers.
#include "tests/unit_kit/fit_reference.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "fit/fit_line.h"

namespace korvat::reference {

// --- GMP's integers, in the widths the model needs

namespace {

// mpz_class takes unsigned long, which is 32 bits on some hosts: a 64-bit
// value goes in as two halves.
mpz_class FromUnsigned64(uint64_t value) {
  mpz_class high = static_cast<unsigned long>(value >> 32);
  return high << 32 | mpz_class(static_cast<unsigned long>(value & 0xFFFFFFFF));
}

// The number of bits of the non-negative `value`: 0 for 0.
int BitLength(const mpz_class& value) {
  return value == 0 ? 0
                    : static_cast<int>(mpz_sizeinbase(value.get_mpz_t(), 2));
}

mpz_class ShiftedLeft(const mpz_class& value, int bits) {
  return value << static_cast<mp_bitcnt_t>(bits);
}

// floor(value / 2^bits) of the non-negative `value`.
mpz_class ShiftedRight(const mpz_class& value, int bits) {
  return value >> static_cast<mp_bitcnt_t>(bits);
}

int Sign(int comparison) { return (comparison > 0) - (comparison < 0); }

}  // namespace

uint64_t Low64(const mpz_class& value) {
  mpz_class low = value & mpz_class(0xFFFFFFFFul);
  mpz_class high = (value >> 32) & mpz_class(0xFFFFFFFFul);
  return uint64_t{high.get_ui()} << 32 | low.get_ui();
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
    v.mantissa = fraction;  // subnormal, or zero
    v.exponent = -149;
  } else {
    v.mantissa = fraction | 0x800000;
    v.exponent = static_cast<int>(field) - 150;
  }
  return v;
}

Binary Binary::FromInteger(int64_t value) {
  Binary v;
  v.negative = value < 0;
  v.mantissa = FromUnsigned64(value < 0 ? 0 - static_cast<uint64_t>(value)
                                        : static_cast<uint64_t>(value));
  return v;
}

float Binary::ToFloat() const {
  if (BitLength(mantissa) > 25) std::abort();
  double magnitude = std::ldexp(static_cast<double>(Low64(mantissa)), exponent);
  float result = static_cast<float>(magnitude);
  if (static_cast<double>(result) != magnitude) std::abort();  // not a Single
  return negative ? -result : result;
}

namespace {

// Both mantissas over the smaller exponent of the two.
void Align(const Binary& a, const Binary& b, mpz_class& ma, mpz_class& mb,
           int& exponent) {
  exponent = std::min(a.exponent, b.exponent);
  ma = ShiftedLeft(a.mantissa, a.exponent - exponent);
  mb = ShiftedLeft(b.mantissa, b.exponent - exponent);
}

}  // namespace

Binary Add(const Binary& a, const Binary& b) {
  if (a.IsZero() && b.IsZero()) {
    Binary zero;
    zero.negative = a.negative && b.negative;  // -0 + -0 only is -0
    return zero;
  }
  if (a.IsZero()) return b;
  if (b.IsZero()) return a;
  Binary sum;
  mpz_class ma, mb;
  Align(a, b, ma, mb, sum.exponent);
  if (a.negative == b.negative) {
    sum.negative = a.negative;
    sum.mantissa = ma + mb;
    return sum;
  }
  int order = Sign(cmp(ma, mb));
  if (order == 0) return Binary();  // x - x is +0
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
  product.negative = a.negative != b.negative;
  product.mantissa = a.mantissa * b.mantissa;
  product.exponent = product.mantissa == 0 ? 0 : a.exponent + b.exponent;
  return product;
}

int CompareMagnitude(const Binary& a, const Binary& b) {
  if (a.IsZero() || b.IsZero()) {
    return (a.IsZero() ? 0 : 1) - (b.IsZero() ? 0 : 1);
  }
  mpz_class ma, mb;
  int exponent;
  Align(a, b, ma, mb, exponent);
  return Sign(cmp(ma, mb));
}

Binary Round(const Binary& v, int bits, int min_exponent, bool sticky) {
  if (v.IsZero()) return v;
  int top = v.exponent + BitLength(v.mantissa) - 1;  // 2^top <= |v|
  int quantum = std::max(top - bits + 1, min_exponent);
  if (quantum <= v.exponent) {
    if (sticky) std::abort();  // a sticky value always brings spare bits
    return v;                  // already exact at this width
  }
  int shift = quantum - v.exponent;
  mpz_class kept = ShiftedRight(v.mantissa, shift);
  mpz_class dropped = v.mantissa - ShiftedLeft(kept, shift);
  int against_half = Sign(cmp(dropped, ShiftedLeft(1, shift - 1)));
  if (against_half == 0 && sticky) against_half = 1;
  bool odd = mpz_odd_p(kept.get_mpz_t()) != 0;
  if (against_half > 0 || (against_half == 0 && odd)) kept += 1;
  Binary rounded;
  rounded.negative = v.negative;
  rounded.mantissa = kept;
  rounded.exponent = kept == 0 ? 0 : quantum;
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
      std::max(0, bits + 2 + BitLength(b.mantissa) - BitLength(a.mantissa));
  mpz_class remainder;
  mpz_fdiv_qr(quotient.mantissa.get_mpz_t(), remainder.get_mpz_t(),
              ShiftedLeft(a.mantissa, extra).get_mpz_t(),
              b.mantissa.get_mpz_t());
  quotient.exponent = a.exponent - b.exponent - extra;
  return Round(quotient, bits, min_exponent, remainder != 0);
}

// --- The fit

namespace {

constexpr int kExtendedBits = 64;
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
      Fail(a.IsZero() ? kOverflow : kDivisionByZero, where);
      return std::nullopt;
    }
    return DivideRounded(a, b, kExtendedBits, kExtendedMinExponent);
  }

  // The store rule: a magnitude of 2^128 - 2^103 or more overflows.
  bool Store(const std::optional<Binary>& value, FailurePoint where,
             float& target) {
    if (!value) return false;
    Binary threshold;
    threshold.mantissa = (1ul << 25) - 1;
    threshold.exponent = 103;
    if (CompareMagnitude(*value, threshold) >= 0) {
      Fail(kOverflow, where);
      return false;
    }
    target = Round(*value, kSingleBits, kSingleMinExponent).ToFloat();
    return true;
  }

 private:
  void Fail(uint8_t number, FailurePoint where) {
    outcome_.fault = Fault{number, where};
  }
  FitOutcome& outcome_;
};

}  // namespace

FitOutcome ReferenceFit(std::span<const float> x, std::span<const float> y) {
  FitOutcome fit;
  Statements s(fit);
  auto L = &Statements::Load;
  // sum = x + sum, sum = x * x + sum and so on, each stored at once.
  for (size_t i = 0; i < x.size(); ++i) {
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
  if (!s.Store(s.Quotient(L(fit.sumX), count, kMeanXPoint), kMeanXPoint,
               fit.meanX) ||
      !s.Store(s.Quotient(L(fit.sumY), count, kMeanYPoint), kMeanYPoint,
               fit.meanY)) {
    return fit;
  }
  // (sumXY - sumX * meanY) / (sumXX - sumX * meanX)
  Binary numerator =
      s.Difference(L(fit.sumXY), s.Product(L(fit.sumX), L(fit.meanY)));
  Binary denominator =
      s.Difference(L(fit.sumXX), s.Product(L(fit.sumX), L(fit.meanX)));
  if (!s.Store(s.Quotient(numerator, denominator, kSlopePoint), kSlopePoint,
               fit.slope)) {
    return fit;
  }
  // meanY - slope * meanX
  s.Store(s.Difference(L(fit.meanY), s.Product(L(fit.slope), L(fit.meanX))),
          kInterceptPoint, fit.intercept);
  return fit;
}

}  // namespace korvat::reference
