// Answers typed into korvat's dialogue on a real terminal, once prompted.
#include "tests/program_kit/korvat_pane.h"

namespace korvat::program_kit {

std::string KeyLineShown(int columns) {
  std::string keys;
  // Only whole fields count: 80 columns give keys 1 to 10, and 87 columns give the same.
  for (int key = 1; key <= columns / 8; ++key) {
    std::string field = std::to_string(key);
    field.resize(8, ' ');
    keys += field;
  }
  // Below 8 columns no key is added; find_last_not_of then returns npos, which plus 1 wraps to 0,
  // so the result is empty.
  return keys.substr(0, keys.find_last_not_of(' ') + 1);
}

template <class Window>
::testing::AssertionResult Answer(Window& pane, const std::string& prompt,
                                  const std::string& answer, int times) {
  // On failure nothing is typed, and the message carries the screen's text.
  if (!pane.WaitForText(prompt, times)) {
    return ::testing::AssertionFailure() << "never shown: " << prompt << "\n"
                                         << pane.ScreenText();
  }
  pane.Line(answer);
  return ::testing::AssertionSuccess();
}

template <class Window>
::testing::AssertionResult AnswerPoints(Window& pane,
                                        std::span<const TypedPoint> points) {
  for (size_t i = 0; i < points.size(); ++i) {
    const std::string index = std::to_string(i + 1);
    const bool last = i + 1 == points.size();
    ::testing::AssertionResult typed =
        Answer(pane, "x(" + index + ") =", points[i].x);
    // Once a step fails, the later ones are skipped and its message is returned.
    if (typed) typed = Answer(pane, "y(" + index + ") =", points[i].y);
    if (typed) {
      // This question has no index, so an earlier one could pass for it: the third point waits
      // until it stands there three times.
      typed = Answer(pane, "More data (Y/n)?", last ? "n" : "",
                     static_cast<int>(i) + 1);
    }
    if (!typed) return typed;
  }
  return ::testing::AssertionSuccess();
}

// The template bodies are in this .cc, so another Window type needs its own instantiations here to
// link.
template ::testing::AssertionResult Answer(TmuxPane&, const std::string&,
                                           const std::string&, int);
template ::testing::AssertionResult Answer(XtermWindow&, const std::string&,
                                           const std::string&, int);
template ::testing::AssertionResult AnswerPoints(TmuxPane&,
                                                 std::span<const TypedPoint>);
template ::testing::AssertionResult AnswerPoints(XtermWindow&,
                                                 std::span<const TypedPoint>);

}  // namespace korvat::program_kit
