// Prompted console input: an edited line split into its targets.
#ifndef KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
#define KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/input/input_items.h"
#include "console/input/input_target.h"
#include "console/input/line_editor.h"
#include "console/output/output.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The console input: prompted answers read a whole edited line at a time
// and assigned to their targets. One per run, on the run's output.
class ConsoleInput {
 public:
  explicit ConsoleInput(ConsoleOutput& output) : output_(output) {}
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  // Shows `prompt`, reads one edited line, and assigns every target from
  // it; asks again with "Redo from start" until a line fits. `where` is the
  // point just after this input operation, for error 62 at the end of
  // redirected input.
  void PromptedInput(std::string_view prompt,
                     std::span<const InputTarget> targets, FailurePoint where);

  // The one-target forms that the dialogue uses.
  void PromptedInput(std::string_view prompt, std::string& target,
                     FailurePoint where);
  void PromptedInput(std::string_view prompt, Single& target,
                     FailurePoint where);

  // The keyboard is raw from the first line read to the end of the run, so
  // that no key typed between two answers is cooked or lost: a Ctrl-C
  // typed there is the break key of the next line. This gives the terminal
  // its own settings back until the next line is read, before a wait that
  // no answer ends (the data file's open and reads), where the terminal's
  // interrupt key must end the run.
  void ReleaseKeyboard();

  // The notes of the end of the run on standard error: redirected answers
  // with line feeds without a carriage return, and redirected standard
  // input that could not be read.
  void WriteNotes() const;

 private:
  void RejectLine(std::optional<uint8_t> error);

  ConsoleOutput& output_;
  RedirectedFeed feed_;
  // The values of the line being split. One list for every call keeps its
  // room, so that a typed answer allocates nothing for it.
  std::vector<ParkedValue> parked_values_;
};

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_PROMPTED_INPUT_H_
