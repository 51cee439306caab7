#include "console/decimal_scan.h"

namespace korvat {
namespace {

// The blank and the control characters as bits of one word, so that a
// test is one shift.
constexpr uint64_t Bit(char c) { return uint64_t{1} << c; }
// Inside a decimal number blanks, tabs, CR and LF are passed over.
constexpr uint64_t kPassedOverInNumber =
    Bit(' ') | Bit('\t') | Bit('\n') | Bit('\r');

bool IsPassedOverInNumber(unsigned char c) {
  return c <= ' ' && (kPassedOverInNumber >> c & 1) != 0;
}

bool IsDigit(unsigned char c) { return static_cast<unsigned>(c - '0') <= 9; }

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

bool IsExponentLetter(unsigned char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

size_t WindowEnd(std::string_view text, size_t start) {
  return text.size() - start > kScanWindow ? start + kScanWindow : text.size();
}

// The quick path: the number's characters stand together. Gives false,
// and leaves the number to the scan by character, when a passed-over
// character is followed by one that continues the number, or when more than
// 18 significant digits were written.
bool ScanPlainDecimal(std::string_view text, size_t start,
                      DecimalScan& number) {
  const size_t end = WindowEnd(text, start);
  const unsigned char* const chars =
      reinterpret_cast<const unsigned char*>(text.data());
  size_t i = start;
  if (i < end && (chars[i] == '+' || chars[i] == '-')) {
    number.negative = chars[i] == '-';
    ++i;
  }
  // Leading zeros count for nothing; after the point each moves the first
  // significant digit one place further right.
  while (i < end && chars[i] == '0') ++i;
  const size_t whole_start = i;
  uint64_t digits = 0;
  for (; i < end && IsDigit(chars[i]); ++i) {
    digits = digits * 10 + (chars[i] - unsigned{'0'});
  }
  size_t count = i - whole_start;
  int point_exponent = static_cast<int>(count);
  bool seen_point = false;
  if (i < end && chars[i] == '.') {
    seen_point = true;
    number.written_whole = false;
    ++i;
    if (count == 0) {
      const size_t zeros_start = i;
      while (i < end && chars[i] == '0') ++i;
      point_exponent = -static_cast<int>(i - zeros_start);
    }
    const size_t fraction_start = i;
    for (; i < end && IsDigit(chars[i]); ++i) {
      digits = digits * 10 + (chars[i] - unsigned{'0'});
    }
    count += i - fraction_start;
  }
  // Beyond 18 digits the value above has wrapped around: the scan by
  // character keeps the first 18.
  if (count > static_cast<size_t>(kSignificantDigits)) return false;

  // What may follow a passed-over character and still belong to the
  // number, by where the scan stopped.
  bool exponent_started = false;  // the letter seen
  bool exponent_signed_or_digits = false;
  if (i < end && IsExponentLetter(chars[i])) {
    exponent_started = true;
    number.written_whole = false;
    ++i;
    bool exponent_negative = false;
    if (i < end && (chars[i] == '+' || chars[i] == '-')) {
      exponent_negative = chars[i] == '-';
      exponent_signed_or_digits = true;
      ++i;
    }
    int exponent = 0;
    for (; i < end && IsDigit(chars[i]); ++i) {
      exponent_signed_or_digits = true;
      exponent = exponent * 10 + (chars[i] - '0');
      if (exponent > kExponentCap) exponent = kExponentCap;
    }
    number.exponent = exponent_negative ? -exponent : exponent;
  }
  const size_t stop = i;
  while (i < end && IsPassedOverInNumber(chars[i])) ++i;
  if (i != stop && i < end) {
    const unsigned char c = chars[i];
    // Before anything at all, a sign too may follow.
    const bool continues = stop == start || IsDigit(c) ||
                           (!exponent_started && ((c == '.' && !seen_point) ||
                                                  IsExponentLetter(c))) ||
                           (exponent_started && !exponent_signed_or_digits &&
                            (c == '+' || c == '-'));
    if (continues) return false;
  }
  number.end = i;
  number.digits = digits;
  number.digit_count = static_cast<int>(count);
  number.point_exponent = point_exponent;
  return true;
}

}  // namespace

DecimalScan ScanDecimal(std::string_view text, size_t start) {
  DecimalScan number;
  if (ScanPlainDecimal(text, start, number)) return number;
  return ScanDecimalByCharacter(text, start);
}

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
