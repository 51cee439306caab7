// korvat's dialogue on a real terminal, a tmux pane or an xterm window: the
// banner as the screen shows it, and answers typed once their prompts stand
// on the screen.
#ifndef KORVAT_TESTS_PROGRAM_KIT_KORVAT_PANE_H_
#define KORVAT_TESTS_PROGRAM_KIT_KORVAT_PANE_H_

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "tests/program_kit/tmux_pane.h"
#include "tests/program_kit/xterm_window.h"

namespace korvat::program_kit {

// The banner as the screen shows it: no blanks at the ends of its rows.
inline constexpr char kScreenBanner[] =
    "************************************\n"
    "Find the least squares linear fit***\n"
    "  y = a + b*x\n"
    "************************************\n"
    "\n";

// The function-key line of a screen `columns` wide, as the screen shows
// it: a field of 8 for each key, without the blanks at its end.
std::string KeyLineShown(int columns);

// Waits until `prompt` stands on the screen `times` times, then types
// `answer` and Enter. `Window` is a TmuxPane or an XtermWindow.
template <class Window>
::testing::AssertionResult Answer(Window& pane, const std::string& prompt,
                                  const std::string& answer, int times = 1);

// One typed point: its x and its y.
struct TypedPoint {
  const char* x;
  const char* y;
};

// Types `points` at the x(i) and y(i) prompts, answering the More data
// question with Enter after each but the last and "n" after that.
template <class Window>
::testing::AssertionResult AnswerPoints(Window& pane,
                                        std::span<const TypedPoint> points);

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_KORVAT_PANE_H_
