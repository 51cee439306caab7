// ParseNumber: a decimal, hexadecimal or octal number and its type mark.
#include "console/number_text/parse_number.h"

#include <cstdint>

#include "console/number_text/decimal_scan.h"
#include "console/number_text/decimal_value.h"
#include "errors/arithmetic/extended_real.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

// The blank and the control characters as bits of one word, so that a
// test is one shift.
constexpr uint64_t Bit(char c) { return uint64_t{1} << c; }
constexpr uint64_t kBlankTabOrLineFeed = Bit(' ') | Bit('\t') | Bit('\n');

bool IsBlankTabOrLineFeed(unsigned char c) {
  return c <= ' ' && (kBlankTabOrLineFeed >> c & 1) != 0;
}

unsigned char CharAt(std::string_view text, size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// What the scan of a number found, before its value is worked out: the
// decimal scan's findings, or for a hexadecimal or octal number its sign,
// end and value.
struct ScannedNumber : DecimalScan {
  bool hexadecimal_or_octal = false;
  // Hexadecimal and octal: the value as a two's-complement integer.
  int32_t integer = 0;
};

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

Single WithSign(Single value, bool negative) {
  return negative ? Single::FromBits(value.bits() | 0x80000000u) : value;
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
    // The quick scan fills `number` in place, saving a copy per number.
    if (!ScanPlainDecimal(text, i, number)) {
      static_cast<DecimalScan&>(number) = ScanDecimalByCharacter(text, i);
    }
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
