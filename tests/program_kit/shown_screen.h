// A terminal's screen as a whole-program test reads it back: its rows, and
// bounded waits for what it shows; the tmux pane and the xterm window.
#ifndef KORVAT_TESTS_PROGRAM_KIT_SHOWN_SCREEN_H_
#define KORVAT_TESTS_PROGRAM_KIT_SHOWN_SCREEN_H_

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvat::program_kit {

// The screen of a real terminal that a program runs on, read back row by
// row. Every wait is bounded by the terminal's own limit.
class ShownScreen {
 public:
  // The rows of the screen, without blanks at their ends.
  virtual std::vector<std::string> Rows() = 0;
  // Row `row`, empty when there is none.
  std::string Row(int row);
  // The rows, one a line, without the empty rows at the end.
  std::string Screen();
  // The rows, each after a "|", for failure messages.
  std::string ScreenText();

  // Waits until `done` holds, at most the terminal's wait limit.
  bool WaitUntil(const std::function<bool()>& done);
  // Waits until `text` stands on the screen `times` times.
  bool WaitForText(const std::string& text, int times = 1);
  // The row that holds `text` (blanks at its end do not count), waiting
  // for it; -1, and a test failure, when it never comes.
  int WaitForRow(const std::string& text);

 protected:
  explicit ShownScreen(std::chrono::milliseconds wait_limit)
      : wait_limit_(wait_limit) {}
  ~ShownScreen() = default;

 private:
  std::chrono::milliseconds wait_limit_;
};

// How often `text` stands in `screen`, overlapping or not.
int Occurrences(const std::string& screen, const std::string& text);

// What the terminals of the kit share besides their screens: the programs
// they run are found by the test's PATH, and the program runs from a
// script of the terminal's own.

// Where `name` is, by the test's PATH; empty when nowhere.
std::string FindProgram(const std::string& name);
// The test's PATH, or the system's folders where it has none.
std::string TestPath();
// `text` as one word of the shell, whatever it holds.
std::string Quote(const std::string& text);

// The script that a terminal runs: in `directory`, the shell text
// `before`, then `command` with the shell text `redirect` after it on its
// line; the terminal settings (stty -g) noted in `folder` before and after
// it, then the shell text `after`, then "[exit N]" with its status; then
// it waits, keeping the terminal open.
struct RunScript {
  std::string directory;
  std::vector<std::string> command;
  std::string before;
  std::string redirect;
  std::string after;
};
std::string RunScriptText(const RunScript& run, const std::string& folder);

// Whether the terminal settings that the run script noted after the
// program (stty -g, in `folder`/stty.after) are those from before it
// (stty.before).
::testing::AssertionResult SettingsNotedAlike(const std::string& folder);

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_SHOWN_SCREEN_H_
