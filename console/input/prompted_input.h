#ifndef KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
#define KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_

#include <span>
#include <string>
#include <string_view>

#include "console/input/input_target.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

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

// The keyboard is raw from the first line read to the end of the run, so
// that no key typed between two answers is cooked or lost: a Ctrl-C typed
// there is the break key of the next line. This gives the terminal its own
// settings back until the next line is read, before a wait that no answer
// ends (the data file's open and reads), where the terminal's interrupt key
// must end the run.
void ReleaseKeyboard();

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
