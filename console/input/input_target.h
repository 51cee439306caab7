// The target of an input item: a string variable or a Single variable.
#ifndef KORVAT_CONSOLE_INPUT_INPUT_TARGET_H_
#define KORVAT_CONSOLE_INPUT_INPUT_TARGET_H_

#include <string>
#include <variant>

#include "errors/arithmetic/single.h"

namespace korvat {

// One target of PromptedInput: a string variable or a Single variable.
using InputTarget = std::variant<std::string*, Single*>;

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_INPUT_TARGET_H_
