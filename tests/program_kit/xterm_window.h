// A program on a real terminal that does not reflow its rows on a resize:
// an xterm on an X server of the test's own (Xvfb), driven by keys sent as
// a user types them (xdotool), its screen read back from xterm's print of
// it. Every wait is bounded.
#ifndef KORVAT_TESTS_PROGRAM_KIT_XTERM_WINDOW_H_
#define KORVAT_TESTS_PROGRAM_KIT_XTERM_WINDOW_H_

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/program_kit/shown_screen.h"
#include "tests/unit_kit/pseudo_terminal.h"
#include "tests/unit_kit/temporary_directory.h"

namespace korvat::program_kit {

struct XtermOptions {
  std::vector<std::string> command;  // the program and its arguments
  std::string directory;  // where it runs; empty: the window's own directory
  // NAME=value entries added to the window's environment, which is
  // otherwise only PATH, HOME (the window's own directory), DISPLAY,
  // LC_ALL=C.UTF-8 and the TERM that xterm sets.
  std::vector<std::string> environment;
  int columns = 80;
  int rows = 24;
  std::string before;  // shell commands run just before the program
  // Shell commands run after the program, once the settings after it are
  // noted and before "[exit N]" is shown.
  std::string after;
};

// The window runs the command from a small script that notes the terminal
// settings (stty -g) before and after it, then shows "[exit N]" with its
// exit status and keeps the window open until it is closed. The window,
// its X server and everything they started end with the object.
class XtermWindow final : public ShownScreen {
 public:
  explicit XtermWindow(const XtermOptions& options);
  ~XtermWindow();
  XtermWindow(const XtermWindow&) = delete;
  XtermWindow& operator=(const XtermWindow&) = delete;

  // Whether xterm, Xvfb and xdotool are all on the PATH.
  static bool Installed();

  // Types `text` (printable ASCII), character by character.
  void Text(const std::string& text);
  // Presses the xdotool key names such as "Return alt+n BackSpace",
  // separated by blanks, one after the other.
  void Key(const std::string& names);
  // Types `text`, then Return.
  void Line(const std::string& text);
  // Resizes the window to `columns` x `rows` character cells and waits
  // until the X server has done so: the xterm then sees the new size
  // before any key sent after.
  void Resize(int columns, int rows);

  // The rows of the screen, from xterm's print of it, without blanks at
  // their ends.
  std::vector<std::string> Rows() override;

  // The file `name` in the directory where the program runs.
  std::string File(const std::string& name);
  // Whether the settings after the program are those from before it.
  ::testing::AssertionResult SettingsKept();

 private:
  // Starts the X server, then the xterm on it; empty, or what failed.
  std::string StartServer();
  std::string StartXterm(const std::vector<std::string>& variables);
  // Whether a failed start may be made again: the script has not run.
  bool MayStartAgain();
  // Runs xdotool with `arguments` on the window's display; its output.
  std::string Xdotool(const std::vector<std::string>& arguments);
  // The window's size in pixels, {0, 0} when not known.
  std::pair<int, int> PixelSize();
  // One print of the screen, as xterm writes it; empty when none came.
  std::string Print();
  std::string Diagnosis();

  unit_kit::TemporaryDirectory own_;  // the script, the prints, the logs
  std::string directory_;
  std::string display_;  // ":N", the X server's
  std::string window_;   // the xterm's window id, empty when none was found
  int columns_;
  int rows_;
  std::pair<int, int> cell_{0, 0};  // a character cell's size in pixels
  pid_t server_ = -1;               // Xvfb
  pid_t xterm_ = -1;
  bool print_failed_ = false;  // a print never came, which is reported once
};

// Tests on an xterm: skipped when xterm, Xvfb or xdotool is not installed.
class XtermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XtermWindow::Installed()) {
      GTEST_SKIP() << "xterm, Xvfb or xdotool is not installed";
    }
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
  }
};

}  // namespace korvat::program_kit

#endif  // KORVAT_TESTS_PROGRAM_KIT_XTERM_WINDOW_H_
