#ifndef KORVAT_CONSOLE_LINE_INPUT_H_
#define KORVAT_CONSOLE_LINE_INPUT_H_

#include <string>

#include "errors/failure_point.h"

namespace korvat {

// Reads one edited line from the keyboard or from redirected standard
// input and returns it once it is accepted with Enter; shows nothing of its
// own before it starts. The echo is shown where the output left the cursor
// (on the controlling terminal when standard output is redirected); with
// standard output redirected the accepted line is written to it once.
// A break ends the run through BreakProgram; the end of redirected input
// inside the line raises error 62 at `where`.
std::string ReadEditedLine(FailurePoint where);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_LINE_INPUT_H_
