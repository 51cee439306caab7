#ifndef KORVAT_CONSOLE_NUMBER_TEXT_REFERENCE_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_REFERENCE_H_

// Test support for the number text tests: exact big-integer arithmetic and
// reference conversions built on it, sharing nothing with the conversions
// under test. FormatReference takes the exact decimal value of a Single and
// rounds it to 7 digits, halves up; ParseReference takes the exact value of
// a decimal mantissa and exponent and rounds it to binary64, then to Single.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korvat::reference {

// An unsigned integer of up to 48 * 64 bits, little-endian limbs. Fixed
// size, so that the hot loops of the tests do not allocate; only the limbs
// below size() are ever read, so nothing else is initialised or copied.
class BigUint {
 public:
  static constexpr int kLimbs = 48;

  BigUint() = default;
  explicit BigUint(uint64_t value) {
    limbs_[0] = value;
    size_ = value != 0 ? 1 : 0;
  }
  BigUint(const BigUint& other) { *this = other; }
  BigUint& operator=(const BigUint& other) {
    size_ = other.size_;
    std::memcpy(limbs_, other.limbs_, sizeof(uint64_t) * size_);
    return *this;
  }

  bool IsZero() const { return size_ == 0; }
  int size() const { return size_; }
  uint64_t limb(int i) const { return i < size_ ? limbs_[i] : 0; }

  int BitLength() const {
    if (size_ == 0) return 0;
    return 64 * (size_ - 1) + 64 - std::countl_zero(limbs_[size_ - 1]);
  }

  int TrailingZeros() const {
    for (int i = 0; i < size_; ++i) {
      if (limbs_[i] != 0) return 64 * i + std::countr_zero(limbs_[i]);
    }
    return 0;
  }

  // The top 64 bits and the power of two they stand at: the value is at
  // least top * 2^power and below (top + 1) * 2^power.
  uint64_t Top64(int& power) const {
    int length = BitLength();
    power = length - 64;
    if (power <= 0) {
      power = 0;
      return limb(0);
    }
    int limb_index = power / 64, rest = power % 64;
    uint64_t top = limbs_[limb_index] >> rest;
    if (rest != 0) top |= limb(limb_index + 1) << (64 - rest);
    return top;
  }

  BigUint& MulSmall(uint64_t factor) {
    if (factor == 0) {
      size_ = 0;
      return *this;
    }
    unsigned __int128 carry = 0;
    for (int i = 0; i < size_; ++i) {
      carry += static_cast<unsigned __int128>(limbs_[i]) * factor;
      limbs_[i] = static_cast<uint64_t>(carry);
      carry >>= 64;
    }
    if (carry != 0) Push(static_cast<uint64_t>(carry));
    return *this;
  }

  BigUint& MulPow(uint64_t base, int exponent) {
    // base^k for the largest k that fits 64 bits, repeatedly.
    uint64_t chunk = 1;
    int chunk_exponent = 0;
    while (chunk <= UINT64_MAX / base) {
      chunk *= base;
      ++chunk_exponent;
    }
    for (; exponent >= chunk_exponent; exponent -= chunk_exponent) {
      MulSmall(chunk);
    }
    uint64_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    return MulSmall(rest);
  }
  BigUint& MulPow10(int exponent) { return MulPow(10, exponent); }
  BigUint& MulPow5(int exponent) { return MulPow(5, exponent); }

  BigUint& ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return *this;
    const int limbs = bits / 64, rest = bits % 64;
    const int size = size_ + limbs + 1;
    if (size > kLimbs) std::abort();  // the tests stay far below
    // From the top down, each new limb reads only limbs at or below it.
    for (int i = size - 1; i >= 0; --i) {
      int source = i - limbs;
      uint64_t value = 0;
      if (source >= 0 && source < size_) value = limbs_[source] << rest;
      if (rest != 0 && source - 1 >= 0 && source - 1 < size_) {
        value |= limbs_[source - 1] >> (64 - rest);
      }
      limbs_[i] = value;
    }
    size_ = size;
    Trim();
    return *this;
  }

  // Floor of the quotient by 2^bits; true when a non-zero bit was dropped.
  bool ShiftRight(int bits) {
    if (size_ == 0 || bits == 0) return false;
    const int limbs = bits / 64, rest = bits % 64;
    if (limbs >= size_) {
      size_ = 0;
      return true;
    }
    bool dropped = false;
    for (int i = 0; i < limbs; ++i) dropped |= limbs_[i] != 0;
    if (rest != 0) dropped |= (limbs_[limbs] << (64 - rest)) != 0;
    for (int i = limbs; i < size_; ++i) {
      uint64_t value = limbs_[i] >> rest;
      if (rest != 0 && i + 1 < size_) value |= limbs_[i + 1] << (64 - rest);
      limbs_[i - limbs] = value;
    }
    size_ -= limbs;
    Trim();
    return dropped;
  }

  // The quotient by a small divisor; gives the remainder.
  uint64_t DivSmall(uint64_t divisor) {
    unsigned __int128 remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      remainder = remainder << 64 | limbs_[i];
      limbs_[i] = static_cast<uint64_t>(remainder / divisor);
      remainder %= divisor;
    }
    Trim();
    return static_cast<uint64_t>(remainder);
  }

  BigUint& Add(const BigUint& other) {
    const int n = std::max(size_, other.size_);
    unsigned __int128 carry = 0;
    for (int i = 0; i < n; ++i) {
      carry += static_cast<unsigned __int128>(limb(i)) + other.limb(i);
      limbs_[i] = static_cast<uint64_t>(carry);
      carry >>= 64;
    }
    size_ = n;
    if (carry != 0) Push(static_cast<uint64_t>(carry));
    return *this;
  }

  // *this - other, for other <= *this.
  BigUint& Sub(const BigUint& other) {
    if (other.size_ > size_) std::abort();  // other is larger
    uint64_t borrow = 0;
    for (int i = 0; i < size_; ++i) {
      uint64_t b = other.limb(i);
      uint64_t d = limbs_[i] - b - borrow;
      borrow = (limbs_[i] < b || (limbs_[i] == b && borrow != 0)) ? 1 : 0;
      limbs_[i] = d;
    }
    if (borrow != 0) std::abort();  // other was larger
    Trim();
    return *this;
  }

  friend int Compare(const BigUint& a, const BigUint& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (int i = a.size_ - 1; i >= 0; --i) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

  // The quotient by a non-zero `divisor`, which must be below 2^64; *this
  // keeps the remainder. The quotient is estimated from the leading bits
  // in long double (64-bit significand, off by a few units at most) and
  // then corrected exactly.
  uint64_t DivideWithSmallQuotient(const BigUint& divisor) {
    if (Compare(*this, divisor) < 0) return 0;
    int a_power, b_power;
    long double ratio = static_cast<long double>(Top64(a_power)) /
                        static_cast<long double>(divisor.Top64(b_power));
    long double estimate = std::floor(std::ldexp(ratio, a_power - b_power));
    if (estimate >= 0x1p64L) std::abort();  // the quotient needs 65 bits
    uint64_t quotient = static_cast<uint64_t>(estimate);
    // Both leading parts are cut, each by less than 2^-63 relative: the
    // estimate is off by less than 8.
    quotient = quotient > 8 ? quotient - 8 : 0;
    BigUint product = divisor;
    product.MulSmall(quotient);
    if (Compare(product, *this) > 0) std::abort();
    Sub(product);
    while (Compare(*this, divisor) >= 0) {
      Sub(divisor);
      ++quotient;
    }
    return quotient;
  }

  std::string ToDecimal() const {
    if (size_ == 0) return "0";
    BigUint rest = *this;
    std::string digits;
    constexpr uint64_t kChunk = 10000000000000000000u;  // 10^19
    while (!rest.IsZero()) {
      uint64_t chunk = rest.DivSmall(kChunk);
      for (int i = 0; i < 19; ++i) {
        digits.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::reverse(digits.begin(), digits.end());
    return digits;
  }

 private:
  void Push(uint64_t limb) {
    if (size_ + 1 > kLimbs) std::abort();  // the tests stay far below
    limbs_[size_++] = limb;
  }
  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  uint64_t limbs_[kLimbs];
  int size_ = 0;
};

inline BigUint Pow(uint64_t base, int exponent) {
  return BigUint(1).MulPow(base, exponent);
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
  BigUint numerator = Pow(10, k > 0 ? k : 0);
  BigUint denominator = Pow(10, k < 0 ? -k : 0);
  int x = numerator.BitLength() - denominator.BitLength() - 63;  // q < 2^64
  for (;;) {
    BigUint a = numerator;
    BigUint b = denominator;
    if (x >= 0) {
      b.ShiftLeft(x);
    } else {
      a.ShiftLeft(-x);
    }
    uint64_t q = a.DivideWithSmallQuotient(b);  // a keeps the remainder
    if (a.BitLength() > 0 && q == 0) std::abort();
    if ((q >> 63) == 0) {
      --x;
      continue;
    }
    BigUint twice = a;
    twice.ShiftLeft(1);
    int c = Compare(twice, b);
    bool exact = a.IsZero();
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
      text += std::string(-e, '0');
      text += digits;
    } else if (e >= n) {
      text += digits;
      text += std::string(e - n, '0');
    } else {
      text += digits.substr(0, e);
      text += '.';
      text += digits.substr(e);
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
  // 10^16 <= floor(X) < 10^17, the first 17 digits.
  int e =
      static_cast<int>(std::floor(std::log10(std::ldexp(double(f), E)))) + 1;
  BigUint numerator, denominator;
  uint64_t seventeen = 0;
  for (;;) {
    numerator = BigUint(f);
    denominator = BigUint(1);
    if (E >= 0) {
      numerator.ShiftLeft(E);
    } else {
      denominator.ShiftLeft(-E);
    }
    int t = 17 - e;
    if (t >= 0) {
      numerator.MulPow10(t);
    } else {
      denominator.MulPow10(-t);
    }
    BigUint remainder = numerator;
    seventeen = remainder.DivideWithSmallQuotient(denominator);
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
    BigUint gap = denominator;
    gap.MulSmall(halfway17);
    gap.Sub(numerator);
    gap.ShiftLeft(64 + 20);
    BigUint scale = denominator;
    scale.MulPow10(17);
    uint64_t units_2_20 = gap.DivideWithSmallQuotient(scale);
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
inline Binary64Candidates RoundToBinary64(const BigUint& numerator,
                                          const BigUint& denominator) {
  // k = floor(log2(value)).
  int k = numerator.BitLength() - denominator.BitLength();
  {
    BigUint a = numerator, b = denominator;
    if (k >= 0) {
      b.ShiftLeft(k);
    } else {
      a.ShiftLeft(-k);
    }
    if (Compare(a, b) < 0) --k;
  }
  // The unit of the last place, and q = floor(value / 2^u) < 2^53.
  const int u = std::max(k - 52, -1074);
  BigUint a = numerator, b = denominator;
  if (u >= 0) {
    b.ShiftLeft(u);
  } else {
    a.ShiftLeft(-u);
  }
  const uint64_t q = a.DivideWithSmallQuotient(b);  // a: the remainder r
  BigUint twice = a;
  twice.ShiftLeft(1);
  const int c = Compare(twice, b);
  const bool up = c > 0 || (c == 0 && (q & 1) != 0);
  const double below = std::ldexp(static_cast<double>(q), u);
  const double above = std::ldexp(static_cast<double>(q + 1), u);

  // |value - (q + 1/2) 2^u| = |2r - b| / (2b) * 2^u, against
  // kNearBoundaryUnits * 2^-64 * value, with value < 2^(k + 1).
  BigUint distance = c >= 0 ? twice : b;
  distance.Sub(c >= 0 ? b : twice);
  distance.ShiftLeft(u - k + 62);
  BigUint limit = b;
  limit.MulSmall(kNearBoundaryUnits);
  Binary64Candidates result;
  result.nearest = up ? above : below;
  result.other = up ? below : above;
  result.near_boundary = Compare(distance, limit) < 0;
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
  BigUint numerator(std::stoull(digits));
  BigUint denominator(1);
  if (s >= 0) {
    numerator.MulPow10(s);
  } else {
    denominator.MulPow10(-s);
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
  BigUint product(std::stoull(digits));
  for (int k : {k0, 8 * k1}) {
    product.MulPow10(k);
    BigUint odd = product;
    odd.ShiftRight(odd.TrailingZeros());
    if (odd.BitLength() > 64) return false;
  }
  return true;
}

}  // namespace korvat::reference

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_REFERENCE_H_
