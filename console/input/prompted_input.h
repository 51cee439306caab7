#ifndef KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
#define KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_

#include <span>
#include <string>
#include <string_view>

#include "console/input/input_target.h"
#include "errors/failure_point.h"
#include "errors/single.h"

namespace korvat {

// Shows `prompt`, reads one edited line, and assigns every target from it;
// asks again with "Redo from start" until a line fits. `where` is the point
// just after this input operation, for error 62 at the end of redirected
// input.
void PromptedInput(std::string_view prompt,
                   std::span<const InputTarget> targets, FailurePoint where);

// The one-target forms that the dialogue uses.
void PromptedInput(std::string_view prompt, std::string& target,
                   FailurePoint where);
void PromptedInput(std::string_view prompt, Single& target, FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
