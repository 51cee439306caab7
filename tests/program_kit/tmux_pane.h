// A program on a real terminal: one pane of a tmux server of the test's
// own, on a socket of its own, driven by keys sent as a user types them,
// its screen and cursor read back. Every wait is bounded.
#ifndef KORVAT_TESTS_PROGRAM_KIT_TMUX_PANE_H_
#define KORVAT_TESTS_PROGRAM_KIT_TMUX_PANE_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/program_kit/program_run.h"
#include "tests/program_kit/shown_screen.h"
#include "tests/unit_kit/pseudo_terminal.h"

namespace korvat::program_kit {

struct PaneOptions {
  std::vector<std::string> command;  // the program and its arguments
  std::string directory;  // where it runs; empty: the pane's own directory
  int columns = 80;
  int rows = 24;
  std::string before;    // shell commands run just before the program
  std::string redirect;  // shell text after the command on its line
};

// The pane runs the command from a small script that notes the terminal
// settings (stty -g) before and after it, then shows "[exit N]" with its
// exit status and keeps the pane open until the server is killed.
class TmuxPane final : public ShownScreen {
 public:
  explicit TmuxPane(const PaneOptions& options);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  static bool Installed();

  // Sends `text` as typed, character by character.
  void Text(const std::string& text);
  // Sends tmux key names such as "Left C-t Enter", separated by blanks, in
  // one go: keys typed in quick succession.
  void Keys(const std::string& names);
  // Types `text`, then Enter.
  void Line(const std::string& text);
  void Resize(int columns, int rows);

  // The rows of the screen; the screen shows no blanks at the end of a row.
  std::vector<std::string> Rows() override;
  // The cursor's column and row, from 0.
  std::pair<int, int> Cursor();
  // Waits until the cursor stands at column `x`, row `y`.
  bool CursorAt(int x, int y);

  // The file `name` in the directory where the program runs.
  std::string File(const std::string& name);
  // Whether the settings after the program are those from before it.
  ::testing::AssertionResult SettingsKept();

 private:
  std::string Tmux(std::vector<std::string> arguments);

  unit_kit::TemporaryDirectory own_;  // the socket, the script, the settings
  std::string directory_;
  std::string tmux_;
  std::vector<std::string> environment_;
};

// Tests on a tmux pane: skipped when tmux is not installed.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxPane::Installed()) GTEST_SKIP() << "tmux is not installed";
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  }
};

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_TMUX_PANE_H_
