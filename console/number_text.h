#ifndef KORVAT_CONSOLE_NUMBER_TEXT_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "errors/extended_real.h"
#include "errors/failure_point.h"
#include "errors/single.h"

namespace korvat {

// y * 10**k, by the PowerOfTenTable: the products for the octal digits of
// |k| in the fixed order 1..7, 8..56, 64..320, each rounded to ExtendedReal.
ExtendedReal ScaleByPowerOfTen(ExtendedReal y, int k);

// The text of a number in the free format: the sign character (" " or "-")
// and at most 7 significant digits, in fixed or E notation. Held in place,
// at most 13 characters; no trailing blank.
class NumberText {
 public:
  static constexpr size_t kCapacity = 13;
  std::string_view view() const { return std::string_view(chars_, length_); }
  void Append(char c) { chars_[length_++] = c; }

 private:
  char chars_[kCapacity + 3] = {};
  uint8_t length_ = 0;
};

NumberText FormatNumber(Single x);

// Marks "end of the text" where a terminator character would stand.
inline constexpr int kEndOfText = -1;

struct ParsedNumber {
  Single value;
  size_t next;     // just after the terminator (or the end of the text)
  int terminator;  // the terminator character, a-z made A-Z, or kEndOfText
};

// Reads the one number that starts at `position` of `text` (after blanks,
// tabs and line feeds). A text without a number reads as 0. Raises error 6
// for a value beyond Single or binary64 and error 13 for a misused type
// mark, at `where`, the point just after the caller's input operation.
ParsedNumber ParseNumber(std::string_view text, size_t position,
                         FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_H_
