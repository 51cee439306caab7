// ParseNumber: the one number at a position of a text, as a Single.
#ifndef KORVAT_CONSOLE_NUMBER_TEXT_PARSE_NUMBER_H_
#define KORVAT_CONSOLE_NUMBER_TEXT_PARSE_NUMBER_H_

#include <cstddef>
#include <string_view>

#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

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

#endif  // KORVAT_CONSOLE_NUMBER_TEXT_PARSE_NUMBER_H_
