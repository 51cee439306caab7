// The width of the output line: 80 columns.
#ifndef KORVAT_CONSOLE_TERMINAL_LINE_WIDTH_H_
#define KORVAT_CONSOLE_TERMINAL_LINE_WIDTH_H_

namespace korvat {

// The width W of the output line: the console's text is laid out in rows
// of 80 columns, and an echo row is as wide, or as wide as a narrower
// screen.
inline constexpr int kLineWidth = 80;

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_LINE_WIDTH_H_
