// FormatNumber: a Single's text in the free format, at most 7 digits.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_FORMAT_NUMBER_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_FORMAT_NUMBER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "errors/arithmetic/single.h"

namespace korvat {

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

}  // namespace korvat

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_FORMAT_NUMBER_H_
