// The arithmetic settings at start and the NO87 line.
#ifndef KORVAT_ERRORS_ARITHMETIC_NO87_H_
#define KORVAT_ERRORS_ARITHMETIC_NO87_H_

#include <string>

namespace korvat {

// Establishes the arithmetic settings at start and writes the NO87 line:
// the value of the environment entry NO87 after its leading blanks and
// CR LF, straight to standard output; nothing for an empty or blank value.
void StartArithmetic();

// The bytes of the NO87 line for the environment value `value` (null when
// the entry is absent): empty, or the value after its leading blanks, CR LF.
std::string No87Line(const char* value);

}  // namespace korvat

#endif  // KORVAT_ERRORS_ARITHMETIC_NO87_H_
