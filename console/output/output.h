#ifndef KORVAT_CONSOLE_OUTPUT_OUTPUT_H_
#define KORVAT_CONSOLE_OUTPUT_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "console/terminal/line_width.h"
#include "errors/arithmetic/single.h"

namespace korvat {

// Sets up the console output at start, after the console flags are taken:
// CurrentColumn 1; on a terminal the text window leaves the last row out of
// the scrolling. Installs the console's part of the end of the run.
void StartConsoleOutput();

// The 1-based column at which the next character will be written.
int CurrentColumn();

void WriteText(std::string_view s);
void EndLine();

void PrintText(std::string_view s);
void PrintTextLine(std::string_view s);
void PrintNumberLine(Single x);

// Sends everything written so far to standard output. Output is held only
// until the program next waits for input, reports an error or ends.
void FlushConsoleOutput();

// The echo of a typed line of `length` characters has been shown on the
// terminal as WriteText shows text: CurrentColumn follows it.
void FollowEcho(size_t length);

// On a terminal, the text written on the cursor's row so far, from its
// first column, before any echo: what a redraw of the row writes again.
std::string_view CurrentRowText();

std::string IndexText(Single n);
std::string TrimLeadingBlanks(std::string_view s);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_OUTPUT_OUTPUT_H_
