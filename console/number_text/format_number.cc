// FormatNumber: the digits, the notation and the sign of a Single's text.
#include "console/number_text/format_number.h"

#include <cassert>

#include "console/number_text/power_of_ten.h"
#include "errors/arithmetic/extended_real.h"
#include "errors/arithmetic/wide_bits.h"

namespace korvat {
namespace {

// The bias of the digit generation, 922 * 2^-64, in units of 2^-72.
constexpr uint64_t kDigitBias = uint64_t{922} << 8;

// 1 - 922 * 2^-64 lies in [0.5, 1): biased exponent 16382 and the
// significand (1 - 922 * 2^-64) * 2^64 = 2^64 - 922, exactly.
constexpr uint16_t kHalfToOneExponent = ExtendedReal::kExponentBias - 1;
constexpr uint64_t kOneLessBiasSignificand = ~uint64_t{0} - 921;

// y >= 1 - 922 * 2^-64.
bool AtLeastOneLessBias(NormalValue y) {
  return y.biased_exponent > kHalfToOneExponent ||
         (y.biased_exponent == kHalfToOneExponent &&
          y.significand >= kOneLessBiasSignificand);
}

// The decimal exponent estimate e0 from the biased exponent B and the top
// 8 bits m of the significand. The numerator stays within +-2^31 for every
// Single, and the shift is a floor also for a negative numerator.
int EstimateDecimalExponent(ExtendedReal a) {
  int b = a.biased_exponent();
  int m = static_cast<int>(a.significand() >> 56);
  int numerator = 19728 * b + 77 * (b >> 8) + 154 * m - 323162868;
  return numerator >> 16;
}

void AppendDigits(NumberText& text, uint32_t digits, int count) {
  // `digits` holds `count` decimal digits, the first one not zero.
  char buffer[8];
  for (int i = count - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  for (int i = 0; i < count; ++i) text.Append(buffer[i]);
}

void AppendZeros(NumberText& text, int count) {
  for (int i = 0; i < count; ++i) text.Append('0');
}

void AppendText(NumberText& text, const char* chars) {
  for (; *chars != '\0'; ++chars) text.Append(*chars);
}

NumberText NonFiniteText(uint32_t bits) {
  constexpr uint32_t kFractionBits = 0x007FFFFF;
  constexpr uint32_t kDefaultQuietNaN = 0xFFC00000;
  NumberText text;
  if (bits == kDefaultQuietNaN) {
    AppendText(text, "-1.#IND");
    return text;
  }
  text.Append((bits >> 31) != 0 ? '-' : ' ');
  AppendText(text, (bits & kFractionBits) == 0 ? "1.#INF" : "1.#NAN");
  return text;
}

}  // namespace

NumberText FormatNumber(Single x) {
  const uint32_t bits = x.bits();
  const uint32_t magnitude_bits = bits & 0x7FFFFFFF;
  if (magnitude_bits >= 0x7F800000) return NonFiniteText(bits);

  NumberText text;
  // Zero of either sign is " 0".
  if (magnitude_bits == 0) {
    text.Append(' ');
    text.Append('0');
    return text;
  }
  text.Append((bits >> 31) != 0 ? '-' : ' ');

  // |x|, exactly (every Single is a binary64 and an ExtendedReal), scaled
  // into [0.1, 1) by the estimated decimal exponent e0 or by e0 + 1.
  const ExtendedReal magnitude = ExtendedReal(Single::FromBits(magnitude_bits));
  const int e0 = EstimateDecimalExponent(magnitude);
  NormalValue y =
      ScaleNormal({magnitude.significand(), magnitude.biased_exponent()}, -e0);
  int e = e0;
  if (AtLeastOneLessBias(y)) {
    y = MultiplyNormal(y, kNearestTenth);
    e = e0 + 1;
  }

  // y as a fraction of 72 bits: y = significand * 2^-(64 + shift) with
  // shift 0..3 for y in [0.0625, 1), so y * 2^72 = significand << (8 - shift).
  const int shift = kHalfToOneExponent - y.biased_exponent;
  assert(shift >= 0 && shift <= 3);
  const WideBits fraction =
      (static_cast<WideBits>(y.significand) << (8 - shift)) + kDigitBias;

  // Sixteen digits by truncation, each the integer part of ten times the
  // remaining fraction: together they are floor(fraction * 10^16 / 2^72).
  // The product is below 2^72 * 2^54, within 128 bits.
  const uint64_t sixteen_digits =
      static_cast<uint64_t>((fraction * kWholePowersOfTen[16]) >> 72);

  // Rounding to 7 digits looks at the eighth digit alone. With seven or
  // fewer digits the eighth is 0 and nothing changes.
  uint32_t seven = static_cast<uint32_t>(sixteen_digits / kWholePowersOfTen[9]);
  const uint32_t eighth =
      static_cast<uint32_t>(sixteen_digits / kWholePowersOfTen[8] % 10);
  if (eighth >= 5) {
    ++seven;
    if (seven == kWholePowersOfTen[7]) {
      // All seven were 9: the single digit 1, one place further left.
      seven = static_cast<uint32_t>(kWholePowersOfTen[6]);
      ++e;
    }
  }
  // Trailing zeros go; n digits are left, d1 not zero.
  int n = 7;
  while (seven % 10 == 0) {
    seven /= 10;
    --n;
  }

  // Fixed notation when no digit stands beyond the seventh place after the
  // point and at most 7 before it.
  if (e - n >= -7 && e <= 7) {
    if (e <= 0) {
      text.Append('.');
      AppendZeros(text, -e);
      AppendDigits(text, seven, n);
    } else if (e >= n) {
      AppendDigits(text, seven, n);
      AppendZeros(text, e - n);
    } else {
      // The first e digits, the point, the remaining n - e digits.
      uint32_t low = static_cast<uint32_t>(kWholePowersOfTen[n - e]);
      AppendDigits(text, seven / low, e);
      text.Append('.');
      // The remaining digits may begin with zeros: write them all.
      uint32_t rest = seven % low;
      for (int i = n - e - 1; i >= 0; --i) {
        text.Append(static_cast<char>(
            '0' + rest / static_cast<uint32_t>(kWholePowersOfTen[i]) % 10));
      }
    }
    return text;
  }

  // E notation: d1, a point and d2..dn when there are more, E, the sign and
  // e - 1 with at least two digits.
  uint32_t first_low = static_cast<uint32_t>(kWholePowersOfTen[n - 1]);
  text.Append(static_cast<char>('0' + seven / first_low));
  if (n > 1) {
    text.Append('.');
    uint32_t rest = seven % first_low;
    for (int i = n - 2; i >= 0; --i) {
      text.Append(static_cast<char>(
          '0' + rest / static_cast<uint32_t>(kWholePowersOfTen[i]) % 10));
    }
  }
  text.Append('E');
  int power = e - 1;
  text.Append(power < 0 ? '-' : '+');
  if (power < 0) power = -power;
  if (power >= 100) text.Append(static_cast<char>('0' + power / 100));
  text.Append(static_cast<char>('0' + power / 10 % 10));
  text.Append(static_cast<char>('0' + power % 10));
  return text;
}

}  // namespace korvat
