// The scan of a decimal number character by character.
#include "console/number_text/decimal_scan.h"

namespace korvat {
namespace {

using namespace decimal_scan;

// The significant digits of a decimal mantissa as the scan gathers them.
struct MantissaDigits {
  uint64_t digits = 0;  // the first (at most 18) significant digits
  int count = 0;        // how many of them digits holds
  // Significant digits before the point, dropped ones included, less the
  // leading zeros after the point: 0.d1d2... * 10^point_exponent.
  int point_exponent = 0;
};

// Takes the run of digits that starts at chars[i], up to `end`, and gives
// the position after it. Leading zeros count for nothing, except that after
// the point each moves the first significant digit one place further right;
// digits past the 18th are dropped, but before the point they still move it.
size_t TakeDigitRun(const unsigned char* chars, size_t i, size_t end,
                    bool after_point, MantissaDigits& mantissa) {
  if (mantissa.count == 0) {
    const size_t run_start = i;
    while (i < end && chars[i] == '0') ++i;
    if (after_point) mantissa.point_exponent -= static_cast<int>(i - run_start);
  }
  const size_t significant_start = i;
  const size_t room = static_cast<size_t>(kSignificantDigits - mantissa.count);
  const size_t kept_end = end - i > room ? i + room : end;
  uint64_t digits = mantissa.digits;
  for (; i < kept_end && IsDigit(chars[i]); ++i) {
    digits = digits * 10 + (chars[i] - unsigned{'0'});
  }
  mantissa.digits = digits;
  mantissa.count += static_cast<int>(i - significant_start);
  while (i < end && IsDigit(chars[i])) ++i;  // dropped
  if (!after_point) {
    mantissa.point_exponent += static_cast<int>(i - significant_start);
  }
  return i;
}

}  // namespace

DecimalScan ScanDecimalByCharacter(std::string_view text, size_t start) {
  DecimalScan number;
  const size_t window_end = WindowEnd(text, start);
  const unsigned char* const chars =
      reinterpret_cast<const unsigned char*>(text.data());
  size_t i = start;
  // The next character that counts, or -1 at the end of the window.
  auto next = [&]() -> int {
    while (i < window_end && IsPassedOverInNumber(chars[i])) ++i;
    return i < window_end ? chars[i] : -1;
  };

  int c = next();
  if (c == '+' || c == '-') {
    number.negative = c == '-';
    ++i;
  }

  // The mantissa, one run of digits at a time; blanks and the like may
  // stand between the runs.
  MantissaDigits mantissa;
  bool seen_point = false;
  for (;;) {
    i = TakeDigitRun(chars, i, window_end, seen_point, mantissa);
    c = next();
    if (c >= '0' && c <= '9') continue;
    if (c != '.' || seen_point) break;
    seen_point = true;
    number.written_whole = false;
    ++i;
  }
  number.digits = mantissa.digits;
  number.digit_count = mantissa.count;
  number.point_exponent = mantissa.point_exponent;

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
    while (c >= '0' && c <= '9') {
      for (; i < window_end && IsDigit(chars[i]); ++i) {
        exponent = exponent * 10 + (chars[i] - '0');
        if (exponent > kExponentCap) exponent = kExponentCap;
      }
      c = next();
    }
    number.exponent = exponent_negative ? -exponent : exponent;
  }
  number.end = i;
  return number;
}

}  // namespace korvat
