// Prompted console input: an edited line split into its targets.
#include "console/input/prompted_input.h"

#include <vector>

#include "console/input/input_items.h"
#include "console/input/line_input.h"
#include "console/output/output.h"
#include "console/terminal/terminal.h"
#include "errors/program_end/message_table.h"

namespace korvat {
namespace {

void AssignParkedValues(std::span<const InputTarget> targets,
                        std::vector<ParkedValue>& parked) {
  for (size_t k = 0; k < targets.size(); ++k) {
    if (auto* text = std::get_if<std::string*>(&targets[k])) {
      **text = std::move(std::get<std::string>(parked[k]));
    } else {
      *std::get<Single*>(targets[k]) = std::get<Single>(parked[k]);
    }
  }
}

}  // namespace

// A line that does not fit: the error's message if a conversion raised
// one, then "Redo from start", each on a line of its own.
void ConsoleInput::RejectLine(std::optional<uint8_t> error) {
  if (error) {
    output_.EndLine();
    output_.WriteText(ErrorText(*error));
  }
  output_.EndLine();
  output_.WriteText(*MessageText(kConsoleMessageClass, kRedoFromStart));
  output_.EndLine();
}

void ConsoleInput::PromptedInput(std::string_view prompt,
                                 std::span<const InputTarget> targets,
                                 FailurePoint where) {
  std::vector<ParkedValue>& parked = parked_values_;
  for (;;) {
    output_.WriteText(prompt);  // no fit rule, nothing added after it
    EditedLine line = ReadEditedLine(output_, feed_, where);
    output_.EndLine();
    ItemsFit fit = SplitItems(line.view(), targets, parked, where);
    if (fit.fits) {
      AssignParkedValues(targets, parked);
      return;
    }
    RejectLine(fit.error);
  }
}

void ConsoleInput::PromptedInput(std::string_view prompt, std::string& target,
                                 FailurePoint where) {
  InputTarget targets[] = {&target};
  PromptedInput(prompt, targets, where);
}

void ConsoleInput::PromptedInput(std::string_view prompt, Single& target,
                                 FailurePoint where) {
  InputTarget targets[] = {&target};
  PromptedInput(prompt, targets, where);
}

void ConsoleInput::ReleaseKeyboard() { output_.terminal().LeaveRawMode(); }

void ConsoleInput::WriteNotes() const {
  Terminal& terminal = output_.terminal();
  if (terminal.InputIsConsole()) return;
  NoteLoneLineFeeds(feed_);
  NoteReadFailure(terminal.StandardInput());
}

}  // namespace korvat
