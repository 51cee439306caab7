// One edited line from the keyboard or redirected standard input.
#ifndef KORVAT_CONSOLE_INPUT_LINE_INPUT_H_
#define KORVAT_CONSOLE_INPUT_LINE_INPUT_H_

#include <cstddef>
#include <string_view>

#include "console/input/line_editor.h"
#include "console/output/output.h"
#include "console/terminal/redirected_input.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// An accepted line, held in place: it has at most 255 characters, so a
// typed answer needs no allocation.
struct EditedLine {
  size_t length = 0;
  char text[kMaxLineLength];
  std::string_view view() const { return std::string_view(text, length); }
};

// Reads one edited line from the keyboard or from redirected standard
// input and returns it once it is accepted with Enter; shows nothing of its
// own before it starts. The echo is shown where the output left the cursor
// (on the controlling terminal when standard output is redirected); with
// standard output redirected the accepted line is written to it once.
// A break ends the run through BreakProgram; the end of redirected input
// inside the line raises error 62 at `where`.
// `feed` is the run's redirected feed, whose lone line feeds the run's end
// notes.
EditedLine ReadEditedLine(ConsoleOutput& output, RedirectedFeed& feed,
                          FailurePoint where);

// The note of the end of the run for redirected answers with lone line
// feeds, which end no answer: answers in LF alone never end, and one stray
// LF in CR LF answers joins the text on either side of it into one answer
// ("1 LF 3" is 13). Nothing when there were none.
void NoteLoneLineFeeds(const RedirectedFeed& feed);

// The note of the end of the run for redirected standard input whose read
// failed (a directory, a closed descriptor), which ends the input as its
// end does: the host's reason. Nothing when no read failed.
void NoteReadFailure(const RedirectedInput& input);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_INPUT_LINE_INPUT_H_
