#include "console/parse_number.h"

#include <bit>

#include "console/power_of_ten.h"
#include "errors/error_numbers.h"
#include "errors/extended_real.h"
#include "errors/run_end.h"

namespace korvat {
namespace {

// The characters of a number come from at most this many characters.
constexpr size_t kScanWindow = 255;
// Significant digits of a decimal mantissa that take part in its value.
constexpr int kSignificantDigits = 18;
constexpr int kExponentCap = 32767;
// The power of ten of the mantissa integer is kept to this range; beyond
// it every value is 0 or an overflow already.
constexpr int kLeastScale = -346;
constexpr int kGreatestScale = 314;

// (2 - 2^-54) * 2^1023, the least value that rounds to infinity in
// binary64: biased exponent 16383 + 1023, significand 2^64 - 2^9.
constexpr uint16_t kBinary64LimitExponent = ExtendedReal::kExponentBias + 1023;
constexpr uint64_t kBinary64LimitSignificand = ~uint64_t{0} << 9;

bool IsBlankTabOrLineFeed(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Inside a decimal number carriage returns are passed over as well.
bool IsPassedOverInNumber(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

unsigned char CharAt(std::string_view text, size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// What the scan of a number found, before its value is worked out.
struct ScannedNumber {
  size_t end = 0;             // the first character after the number
  bool negative = false;      // a "-" sign
  bool written_whole = true;  // no point and no exponent letter
  bool hexadecimal_or_octal = false;
  // Decimal: the first significant digits as an integer, how many there
  // are (at most 18), and the decimal exponent of the mantissa, that is
  // the mantissa is 0.d1d2d3... * 10^point_exponent.
  uint64_t digits = 0;
  int digit_count = 0;
  int point_exponent = 0;
  int exponent = 0;  // the written exponent, with its sign, within +-32767
  // Hexadecimal and octal: the value as a two's-complement integer.
  int32_t integer = 0;
};

// Step 4: the decimal syntax, passing over blanks, tabs, CR and LF anywhere
// inside it. Stops at the first character that cannot continue the number
// (after the passed-over characters) or at the end of the window.
ScannedNumber ScanDecimal(std::string_view text, size_t start) {
  ScannedNumber number;
  const size_t window_end =
      text.size() - start > kScanWindow ? start + kScanWindow : text.size();
  size_t i = start;
  // The next character that counts, or -1 at the end of the window.
  auto next = [&]() -> int {
    while (i < window_end && IsPassedOverInNumber(CharAt(text, i))) ++i;
    return i < window_end ? CharAt(text, i) : -1;
  };

  int c = next();
  if (c == '+' || c == '-') {
    number.negative = c == '-';
    ++i;
    c = next();
  }

  bool seen_point = false;
  for (;; c = next()) {
    if (c >= '0' && c <= '9') {
      int digit = c - '0';
      ++i;
      if (number.digit_count == 0 && digit == 0) {
        // A leading zero: after the point it moves the first significant
        // digit one place further right.
        if (seen_point) --number.point_exponent;
        continue;
      }
      // Digits past the 18th are dropped, but before the point they still
      // move it.
      if (number.digit_count < kSignificantDigits) {
        number.digits = number.digits * 10 + static_cast<uint64_t>(digit);
        ++number.digit_count;
      }
      if (!seen_point) ++number.point_exponent;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      number.written_whole = false;
      ++i;
    } else {
      break;
    }
  }

  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    // The letter is consumed even without digits after it; then the
    // exponent is 0.
    number.written_whole = false;
    ++i;
    c = next();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
      c = next();
    }
    int exponent = 0;
    for (; c >= '0' && c <= '9'; c = next()) {
      exponent = exponent * 10 + (c - '0');
      if (exponent > kExponentCap) exponent = kExponentCap;
      ++i;
    }
    number.exponent = exponent_negative ? -exponent : exponent;
  }
  number.end = i;
  return number;
}

int DigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  unsigned char upper = c & ~0x20;
  if (upper >= 'A' && upper <= 'F') return upper - 'A' + 10;
  return 16;  // not a digit of any base used here
}

// Step 5: a sign and the digits of the base, nothing passed over. More than
// 32 bits of digits are an overflow.
ScannedNumber ScanHexadecimalOrOctal(std::string_view text, size_t start,
                                     uint32_t base, FailurePoint where) {
  ScannedNumber number;
  number.hexadecimal_or_octal = true;
  const size_t window_end =
      text.size() - start > kScanWindow ? start + kScanWindow : text.size();
  size_t i = start;
  if (i < window_end && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    ++i;
  }
  uint64_t value = 0;
  for (; i < window_end; ++i) {
    int digit = DigitValue(CharAt(text, i));
    if (digit >= static_cast<int>(base)) break;
    value = value * base + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFF) RaiseError(kOverflowError, where);
  }
  uint32_t bits = static_cast<uint32_t>(value);
  if (number.negative) bits = 0u - bits;
  // 0..65535 is a 16-bit two's-complement value, anything else a 32-bit one.
  number.integer =
      bits <= 0xFFFF ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
  number.end = i;
  return number;
}

// The value of a whole number written with at most 10 significant digits,
// or nothing for a larger or non-whole one: enough to test the 16-bit and
// 32-bit ranges of the type marks.
bool WholeValue(const ScannedNumber& number, int64_t& value) {
  if (number.hexadecimal_or_octal) {
    value = number.integer;
    return true;
  }
  if (!number.written_whole || number.point_exponent > 10) return false;
  // A whole number has every significant digit before the point, so with
  // at most 10 of them none was dropped.
  int64_t magnitude = static_cast<int64_t>(number.digits);
  value = number.negative ? -magnitude : magnitude;
  return true;
}

// Step 6: the type mark right after the number, consumed when it is one.
size_t ReadTypeMark(std::string_view text, const ScannedNumber& number,
                    FailurePoint where) {
  size_t i = number.end;
  if (i >= text.size()) return i;
  int64_t value = 0;
  switch (text[i]) {
    case '!':
    case '#':
      return i + 1;
    case '%':
      if (!WholeValue(number, value) || value < -32768 || value > 32767) {
        RaiseError(kTypeMismatchError, where);
      }
      return i + 1;
    case '&':
      if (!WholeValue(number, value) || value < INT32_MIN ||
          value > INT32_MAX) {
        RaiseError(kTypeMismatchError, where);
      }
      return i + 1;
    default:
      return i;
  }
}

// A binary64 value, exactly, as an ExtendedReal. Only finite values reach
// here.
ExtendedReal FromBinary64(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  bool negative = (bits >> 63) != 0;
  uint64_t field = (bits >> 52) & 0x7FF;
  uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (field == 0) {
    if (fraction == 0) return negative ? -ExtendedReal() : ExtendedReal();
    // fraction * 2^-1074 with its leading one moved to bit 63.
    int shift = std::countl_zero(fraction);
    return ExtendedReal::FromParts(
        negative,
        static_cast<uint16_t>(ExtendedReal::kExponentBias + 63 - 1074 - shift),
        fraction << shift);
  }
  // 1.fraction * 2^(field - 1023): the 53 bits move to the top of 64.
  return ExtendedReal::FromParts(
      negative,
      static_cast<uint16_t>(field - 1023 + ExtendedReal::kExponentBias),
      (uint64_t{1} << 63) | (fraction << 11));
}

Single WithSign(Single value, bool negative) {
  return negative ? Single::FromBits(value.bits() | 0x80000000u) : value;
}

// Steps 7 and 8 for a decimal number.
Single DecimalValue(const ScannedNumber& number, FailurePoint where) {
  // No significant digit: +0, whatever the sign.
  if (number.digit_count == 0) return Single();
  // M: the significant digits padded to 18, below 10^18 and so exact.
  uint64_t m = number.digits *
               kWholePowersOfTen[kSignificantDigits - number.digit_count];
  // M * 10^s is the mantissa: 0.d1d2... * 10^point_exponent, times 10^exponent.
  int s = number.point_exponent - kSignificantDigits + number.exponent;
  if (s < kLeastScale) s = kLeastScale;
  if (s > kGreatestScale) s = kGreatestScale;
  // M exactly as a normal ExtendedReal (M >= 10^17), then scaled.
  const int leading_zeros = std::countl_zero(m);
  const NormalValue v = ScaleNormal(
      {m << leading_zeros, ExtendedReal::kExponentBias + 63 - leading_zeros},
      s);

  if (v.biased_exponent > kBinary64LimitExponent ||
      (v.biased_exponent == kBinary64LimitExponent &&
       v.significand >= kBinary64LimitSignificand)) {
    RaiseError(kOverflowError, where);
  }
  // Rounded to binary64 and from there, by the store rule, to Single; the
  // store raises error 6 when the Single rounding overflows.
  const ExtendedReal scaled = ExtendedReal::FromParts(
      false, static_cast<uint16_t>(v.biased_exponent), v.significand);
  Single rounded = Store(FromBinary64(scaled.ToBinary64()), where);
  return WithSign(rounded, number.negative);
}

// Step 8 for a hexadecimal or octal number: the 32-bit value rounded to
// Single (through binary64, which holds it exactly).
Single IntegerValue(const ScannedNumber& number, FailurePoint where) {
  int64_t value = number.integer;
  uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
  Single rounded = Store(ExtendedReal::FromInteger(magnitude), where);
  return WithSign(rounded, value < 0);
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text, size_t position,
                         FailurePoint where) {
  // Step 1: blanks, tabs and line feeds before the number.
  size_t i = position < text.size() ? position : text.size();
  while (i < text.size() && IsBlankTabOrLineFeed(CharAt(text, i))) ++i;

  // Step 2: "&H" hexadecimal, "&O" or a bare "&" octal, else decimal.
  ScannedNumber number;
  if (i < text.size() && text[i] == '&') {
    ++i;
    uint32_t base = 8;
    if (i < text.size()) {
      unsigned char letter = CharAt(text, i) & ~0x20;
      if (letter == 'H') {
        base = 16;
        ++i;
      } else if (letter == 'O') {
        ++i;
      }
    }
    number = ScanHexadecimalOrOctal(text, i, base, where);
  } else {
    number = ScanDecimal(text, i);
  }

  i = ReadTypeMark(text, number, where);
  ParsedNumber parsed;
  parsed.value = number.hexadecimal_or_octal ? IntegerValue(number, where)
                                             : DecimalValue(number, where);

  // Step 9: the terminator, a-z made A-Z.
  while (i < text.size() && IsBlankTabOrLineFeed(CharAt(text, i))) ++i;
  if (i < text.size()) {
    int c = CharAt(text, i);
    parsed.terminator = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    parsed.next = i + 1;
  } else {
    parsed.terminator = kEndOfText;
    parsed.next = text.size();
  }
  return parsed;
}

}  // namespace korvat
