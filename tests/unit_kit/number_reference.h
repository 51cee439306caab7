// Test support for the number text tests: reference conversions in exact
// big-integer arithmetic (GMP), sharing nothing with the conversions under
// test. FormatReference takes the exact decimal value of a Single and
// rounds it to 7 digits, halves up; ParseReference takes the exact value of
// a decimal mantissa and exponent and rounds it to binary64, then to Single.
// Link with gmpxx and gmp.
#ifndef KORVAT_TESTS_UNIT_KIT_NUMBER_REFERENCE_H_
#define KORVAT_TESTS_UNIT_KIT_NUMBER_REFERENCE_H_

#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/unit_kit/sample_scale.h"

namespace korvat::reference {

// ---------------------------------------------------------------------------
// Shared by the tests of the number conversions.

// The reference comparisons run a fixed sample, cut down under the
// sanitizers and without optimisation by the kit's one switch.
constexpr int SampleOf(int full) {
  return unit_kit::ScaledSample(full, 25, 10);
}

// SplitMix64: a fixed, seedable sequence, so that a failure repeats.
class Random {
 public:
  using result_type = uint64_t;
  explicit Random(uint64_t seed) : state_(seed) {}
  static constexpr uint64_t min() { return 0; }
  static constexpr uint64_t max() { return UINT64_MAX; }
  uint64_t operator()() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }

 private:
  uint64_t state_;
};

// ---------------------------------------------------------------------------
// Exact integers.

static_assert(sizeof(unsigned long) == 8, "the references pass 64-bit limbs");

inline mpz_class FromUint64(uint64_t value) {
  mpz_class n;
  mpz_set_ui(n.get_mpz_t(), static_cast<unsigned long>(value));
  return n;
}

// The value, which must lie below 2^64.
inline uint64_t ToUint64(const mpz_class& n) {
  if (mpz_sizeinbase(n.get_mpz_t(), 2) > 64 || sgn(n) < 0) std::abort();
  return mpz_get_ui(n.get_mpz_t());
}

// The number of bits of n > 0; 0 for 0.
inline int BitLength(const mpz_class& n) {
  return sgn(n) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(n.get_mpz_t(), 2));
}

// 10^k for 0 <= k < 800, worked out once.
inline const mpz_class& PowerOfTen(int k) {
  static const std::vector<mpz_class> powers = [] {
    std::vector<mpz_class> p(800);
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
  }();
  return powers.at(static_cast<size_t>(k));
}

inline mpz_class Pow(unsigned long base, int exponent) {
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), base, static_cast<unsigned long>(exponent));
  return n;
}

inline void ShiftLeft(mpz_class& n, int bits) {
  mpz_mul_2exp(n.get_mpz_t(), n.get_mpz_t(), static_cast<mp_bitcnt_t>(bits));
}

// ---------------------------------------------------------------------------
// The nearest ExtendedReal to 10^k, by exact arithmetic: the significand
// (bit 63 set) and biased exponent, and whether it is exact.

struct NearestExtended {
  uint64_t significand;
  int biased_exponent;
  bool exact;
};

inline NearestExtended NearestExtendedPowerOfTen(int k) {
  // 10^k = numerator / denominator; find q = round(10^k / 2^x) in
  // [2^63, 2^64).
  const mpz_class numerator = PowerOfTen(k > 0 ? k : 0);
  const mpz_class denominator = PowerOfTen(k < 0 ? -k : 0);
  int x = BitLength(numerator) - BitLength(denominator) - 63;
  for (;;) {
    mpz_class a = numerator;
    mpz_class b = denominator;
    if (x >= 0) {
      ShiftLeft(b, x);
    } else {
      ShiftLeft(a, -x);
    }
    mpz_class quotient, remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(),
                b.get_mpz_t());
    uint64_t q = ToUint64(quotient);
    if ((q >> 63) == 0) {
      --x;
      continue;
    }
    const int c = cmp(remainder * 2, b);
    const bool exact = sgn(remainder) == 0;
    if (c > 0 || (c == 0 && (q & 1) != 0)) {
      ++q;
      if (q == 0) {  // carried out of 64 bits
        q = uint64_t{1} << 63;
        ++x;
      }
    }
    return {q, x + 63 + 16383, exact};
  }
}

// ---------------------------------------------------------------------------
// Reference FormatNumber.

// How far below a half-way point of the 7th digit, in units of 2^-64 of the
// fraction y = |x| / 10^e in [0.1, 1), the bias of 922 units may lift a
// value, with room for the few units of rounding in the scaling.
inline constexpr double kBiasBandUnits = 922 + 16;

struct ReferenceFormat {
  std::string text;
  // The exact fraction lies below a half-way point by less than 10^-14:
  // `gap_units` is that distance in units of 2^-64, and `in_bias_band`
  // tells whether it is below kBiasBandUnits.
  bool near_half_below = false;
  double gap_units = 0;
  bool in_bias_band = false;
  // The text with the 7th digit rounded up instead, for such a value.
  std::string rounded_up_text;
};

// The Singles (magnitudes) whose exact value lies below a 7-digit half-way
// point by less than the bias, so that FormatNumber may round them up where
// the exact value rounds down: all of them, as the exhaustive comparison
// over every Single finds them. There are none: the closest a Single comes
// below a half-way point is 0x614DE861, 237395449999999893504, whose
// fraction lies 1964.5 units of 2^-64 below .23739545, twice the bias.
struct BiasBandValue {
  uint32_t magnitude_bits;
  const char* text;
};
inline constexpr std::array<BiasBandValue, 0> kBiasBandValues = {};

inline bool IsNamedBiasBandValue(uint32_t bits) {
  for (const BiasBandValue& value : kBiasBandValues) {
    if (value.magnitude_bits == (bits & 0x7FFFFFFF)) return true;
  }
  return false;
}

// The free format's layout of digits d1..dn (d1 not zero, no trailing
// zero) standing for 0.d1..dn * 10^e, with its sign character.
inline std::string LayOut(char sign, const std::string& digits, int e) {
  const int n = static_cast<int>(digits.size());
  std::string text(1, sign);
  if (e - n >= -7 && e <= 7) {
    if (e <= 0) {
      text += '.';
      text += std::string(static_cast<size_t>(-e), '0');
      text += digits;
    } else if (e >= n) {
      text += digits;
      text += std::string(static_cast<size_t>(e - n), '0');
    } else {
      text += digits.substr(0, static_cast<size_t>(e));
      text += '.';
      text += digits.substr(static_cast<size_t>(e));
    }
    return text;
  }
  text += digits[0];
  if (n > 1) {
    text += '.';
    text += digits.substr(1);
  }
  int power = e - 1;
  text += 'E';
  text += power < 0 ? '-' : '+';
  std::string exponent = std::to_string(power < 0 ? -power : power);
  if (exponent.size() < 2) exponent = "0" + exponent;
  return text + exponent;
}

// Rounds the first 8 significant digits `eight` (10^7 <= eight < 10^8)
// of 0.d1d2... * 10^e to 7, the 8th digit deciding with halves up or down.
inline std::string RoundedText(char sign, uint64_t eight, int e, bool up) {
  uint64_t seven = eight / 10;
  if (up) ++seven;
  if (seven == 10000000) {
    seven = 1000000;
    ++e;
  }
  std::string digits = std::to_string(seven);
  while (digits.back() == '0') digits.pop_back();
  return LayOut(sign, digits, e);
}

inline ReferenceFormat FormatReference(uint32_t bits) {
  ReferenceFormat result;
  const char sign = (bits >> 31) != 0 ? '-' : ' ';
  const uint32_t field = (bits >> 23) & 0xFF;
  const uint32_t fraction = bits & 0x7FFFFF;
  if (field == 0xFF) {
    if (fraction == 0) {
      result.text = std::string(1, sign) + "1.#INF";
    } else if (bits == 0xFFC00000) {
      result.text = "-1.#IND";
    } else {
      result.text = std::string(1, sign) + "1.#NAN";
    }
    return result;
  }
  if (field == 0 && fraction == 0) {
    result.text = " 0";
    return result;
  }
  // |x| = f * 2^E exactly.
  const uint64_t f = field == 0 ? fraction : (fraction | 0x800000);
  const int E = field == 0 ? -149 : static_cast<int>(field) - 150;

  // X = |x| * 10^(17 - e) = numerator / denominator; with the right e,
  // 10^16 <= floor(X) < 10^17, the first 17 digits. The exhaustive check
  // calls this for every Single: each thread keeps its integers, so that
  // their limbs are allocated once.
  struct Work {
    mpz_class numerator, denominator, quotient, gap, scale;
  };
  thread_local Work work;
  mpz_class& numerator = work.numerator;
  mpz_class& denominator = work.denominator;
  int e = static_cast<int>(
              std::floor(std::log10(std::ldexp(static_cast<double>(f), E)))) +
          1;
  uint64_t seventeen = 0;
  for (;;) {
    const int t = 17 - e;
    mpz_set_ui(numerator.get_mpz_t(), static_cast<unsigned long>(f));
    if (t >= 0) numerator *= PowerOfTen(t);
    if (t >= 0) {
      denominator = 1;
    } else {
      denominator = PowerOfTen(-t);
    }
    if (E >= 0) {
      ShiftLeft(numerator, E);
    } else {
      ShiftLeft(denominator, -E);
    }
    mpz_fdiv_q(work.quotient.get_mpz_t(), numerator.get_mpz_t(),
               denominator.get_mpz_t());
    seventeen = ToUint64(work.quotient);
    if (seventeen < 10000000000000000u) {
      --e;
    } else if (seventeen >= 100000000000000000u) {
      ++e;
    } else {
      break;
    }
  }

  const uint64_t eight = seventeen / 1000000000;
  const uint64_t eighth_digit = eight % 10;
  result.text = RoundedText(sign, eight, e, eighth_digit >= 5);

  // Below a half-way point: d8 is 4 and the digits after it nearly all 9.
  const uint64_t halfway17 = (eight / 10 * 10 + 5) * 1000000000;
  if (eighth_digit == 4 && halfway17 - seventeen <= 1000) {
    // gap * 2^64 = (halfway17 - X) * 2^64 / 10^17
    //            = (halfway17 * den - num) * 2^64 / (10^17 * den).
    work.gap = denominator * FromUint64(halfway17) - numerator;
    ShiftLeft(work.gap, 64 + 20);
    work.scale = denominator * PowerOfTen(17);
    mpz_fdiv_q(work.quotient.get_mpz_t(), work.gap.get_mpz_t(),
               work.scale.get_mpz_t());
    const uint64_t units_2_20 = ToUint64(work.quotient);
    result.near_half_below = true;
    result.gap_units = std::ldexp(static_cast<double>(units_2_20), -20);
    result.in_bias_band = result.gap_units < kBiasBandUnits;
    result.rounded_up_text = RoundedText(sign, eight, e, true);
  }
  return result;
}

// ---------------------------------------------------------------------------
// Reference ParseNumber.

// A decimal number as written: the sign, the significant digits (the
// first not zero; empty for a value of 0), and the decimal exponent such
// that the value is 0.digits * 10^point_exponent.
struct DecimalValue {
  bool negative = false;
  std::string digits;
  int point_exponent = 0;
};

// How close to a binary64 rounding boundary, in units of 2^-64 of the
// value, the scaling's few roundings may carry a value across it.
inline constexpr int kNearBoundaryUnits = 8;

struct ReferenceParse {
  bool overflow = false;  // error 6
  uint32_t bits = 0;
  // Within kNearBoundaryUnits of a binary64 rounding boundary: the result
  // may instead be the one from the binary64 neighbour on the other side.
  bool near_boundary = false;
  bool neighbour_overflow = false;
  uint32_t neighbour_bits = 0;
};

struct Binary64Candidates {
  double nearest;  // the correct rounding, +inf past the range
  double other;    // the neighbour across the nearer boundary
  bool near_boundary;
};

// The binary64 rounding of numerator / denominator > 0, ties to even,
// subnormals kept.
inline Binary64Candidates RoundToBinary64(const mpz_class& numerator,
                                          const mpz_class& denominator) {
  // k = floor(log2(value)).
  int k = BitLength(numerator) - BitLength(denominator);
  {
    mpz_class a = numerator, b = denominator;
    if (k >= 0) {
      ShiftLeft(b, k);
    } else {
      ShiftLeft(a, -k);
    }
    if (cmp(a, b) < 0) --k;
  }
  // The unit of the last place, and q = floor(value / 2^u) < 2^53.
  const int u = std::max(k - 52, -1074);
  mpz_class a = numerator, b = denominator;
  if (u >= 0) {
    ShiftLeft(b, u);
  } else {
    ShiftLeft(a, -u);
  }
  mpz_class quotient, remainder;
  mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), a.get_mpz_t(),
              b.get_mpz_t());
  const uint64_t q = ToUint64(quotient);
  const mpz_class twice = remainder * 2;
  const int c = cmp(twice, b);
  const bool up = c > 0 || (c == 0 && (q & 1) != 0);
  const double below = std::ldexp(static_cast<double>(q), u);
  const double above = std::ldexp(static_cast<double>(q + 1), u);

  // |value - (q + 1/2) 2^u| = |2r - b| / (2b) * 2^u, against
  // kNearBoundaryUnits * 2^-64 * value, with value < 2^(k + 1).
  mpz_class distance = abs(twice - b);
  ShiftLeft(distance, u - k + 62);
  const mpz_class limit = b * kNearBoundaryUnits;
  Binary64Candidates result;
  result.nearest = up ? above : below;
  result.other = up ? below : above;
  result.near_boundary = cmp(distance, limit) < 0;
  return result;
}

inline uint32_t SingleBits(double value, bool negative, bool& overflow) {
  float single = static_cast<float>(value);  // the host rounds to nearest
  overflow = std::isinf(single);
  uint32_t bits;
  std::memcpy(&bits, &single, sizeof bits);
  return negative ? bits | 0x80000000u : bits;
}

// The value of the first 18 significant digits of `value`, times
// 10^exponent, rounded to binary64 and then to Single.
inline ReferenceParse ParseReference(const DecimalValue& value, int exponent) {
  ReferenceParse result;
  std::string digits = value.digits.substr(0, 18);
  if (digits.empty()) return result;  // +0 whatever the sign
  // value = integer(digits) * 10^s.
  const int s =
      value.point_exponent - static_cast<int>(digits.size()) + exponent;
  const uint32_t sign = value.negative ? 0x80000000u : 0;
  if (s > 400) {
    result.overflow = true;
    return result;
  }
  if (s < -400) {
    result.bits = sign;
    return result;
  }
  mpz_class numerator = FromUint64(std::stoull(digits));
  mpz_class denominator = 1;
  if (s >= 0) {
    numerator *= PowerOfTen(s);
  } else {
    denominator = PowerOfTen(-s);
  }
  Binary64Candidates candidates = RoundToBinary64(numerator, denominator);
  result.bits = SingleBits(candidates.nearest, value.negative, result.overflow);
  result.near_boundary = candidates.near_boundary;
  result.neighbour_bits =
      SingleBits(candidates.other, value.negative, result.neighbour_overflow);
  return result;
}

// Whether every product of the scaling M * 10^s is exact: M is the first 18
// significant digits padded to 18, s >= 0, and each partial product and
// each table entry used fits a 64-bit significand.
inline bool ScalingIsExact(const DecimalValue& value, int exponent) {
  std::string digits = value.digits.substr(0, 18);
  if (digits.empty()) return true;
  const int s = value.point_exponent - 18 + exponent;
  if (s < 0) return false;
  if (s == 0) return true;
  const int k0 = s % 8, k1 = s / 8 % 8, k2 = s / 64;
  if (k2 != 0 || k1 > 3) return false;  // 10^32 and beyond are rounded
  digits.resize(18, '0');
  mpz_class product = FromUint64(std::stoull(digits));
  for (int k : {k0, 8 * k1}) {
    product *= PowerOfTen(k);
    // The odd part: what is left without its factors of two.
    const mp_bitcnt_t twos = mpz_scan1(product.get_mpz_t(), 0);
    mpz_class odd;
    mpz_fdiv_q_2exp(odd.get_mpz_t(), product.get_mpz_t(), twos);
    if (BitLength(odd) > 64) return false;
  }
  return true;
}

}  // namespace korvat::reference

#endif  // KORVAT_TESTS_UNIT_KIT_NUMBER_REFERENCE_H_
