// The rows of a terminal's screen read back, and the waits on them.
#include "tests/program_kit/shown_screen.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::program_kit {
namespace {

// How often a wait looks at the screen.
constexpr auto kLookEvery = std::chrono::milliseconds(20);

}  // namespace

// Each call reads the whole screen anew, so two calls in a row may see different screens.
std::string ShownScreen::Row(int row) {
  std::vector<std::string> rows = Rows();
  return row >= 0 && row < static_cast<int>(rows.size())
             ? rows[static_cast<size_t>(row)]
             : "";
}

std::string ShownScreen::Screen() {
  // Only the empty rows at the end go; those in between stay as empty lines. Rows "a", "", "b", ""
  // become "a\n\nb\n".
  std::vector<std::string> rows = Rows();
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string screen;
  for (const std::string& row : rows) screen += row + "\n";
  return screen;
}

std::string ShownScreen::ScreenText() {
  std::string text;
  for (const std::string& row : Rows()) text += "|" + row + "\n";
  return text;
}

bool ShownScreen::WaitUntil(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + wait_limit_;
  for (;;) {
    // The condition is checked before the clock, so it is tried at least once. The limit does not
    // interrupt a `done` that is running, so a slow one can make the wait last longer.
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(kLookEvery);
  }
}

bool ShownScreen::WaitForText(const std::string& text, int times) {
  // More than `times` also counts. Rows are joined by line breaks, so a text that wraps onto the
  // next row is not found.
  return WaitUntil([&] { return Occurrences(Screen(), text) >= times; });
}

int Occurrences(const std::string& screen, const std::string& text) {
  int found = 0;
  // The search resumes one character after the last find, not after its end, so "aa" is found
  // twice in "aaa".
  for (size_t at = screen.find(text); at != std::string::npos;
       at = screen.find(text, at + 1)) {
    ++found;
  }
  return found;
}

int ShownScreen::WaitForRow(const std::string& text) {
  // For "ab  " the last non-blank is at 1, which keeps 2 characters. A text of blanks alone gives
  // npos, and npos + 1 is 0, so `shown` is empty and matches the first row there is.
  std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
  int found = -1;
  WaitUntil([&] {
    std::vector<std::string> rows = Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].find(shown) != std::string::npos) {
        // The topmost row wins when several hold the text.
        found = static_cast<int>(row);
        return true;
      }
    }
    return false;
  });
  if (found < 0) {
    ADD_FAILURE() << "never shown: " << text << "\n" << ScreenText();
  }
  return found;
}

std::string FindProgram(const std::string& name) {
  std::stringstream folders(TestPath());
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry in PATH stands for the current directory, as it does for the shell.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string TestPath() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? path : "/usr/bin:/bin";
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote
      // added and the quoting opened again: a'b becomes 'a'\''b'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RunScriptText(const RunScript& run, const std::string& folder) {
  std::string command;
  for (const std::string& word : run.command) command += Quote(word) + " ";
  // The settings after the program are noted before its end is shown, so
  // that they are there once the end can be seen.
  std::string script;
  script += "cd " + Quote(run.directory) + "\n";
  script += "stty -g > " + Quote(folder + "/stty.before") + "\n";
  script += run.before + "\n";
  script += command + run.redirect + "\n";
  // This must come straight after the program's line, because the stty below overwrites $?.
  script += "status=$?\n";
  script += "stty -g > " + Quote(folder + "/stty.after") + "\n";
  script += run.after + "\n";
  script += "echo \"[exit $status]\"\n";
  // The sleep takes the shell's place and holds the terminal open for up to 600 seconds, so the
  // last screen can still be read.
  script += "exec sleep 600\n";
  return script;
}

::testing::AssertionResult SettingsNotedAlike(const std::string& folder) {
  std::string before = unit_kit::ReadFile(folder + "/stty.before");
  std::string after = unit_kit::ReadFile(folder + "/stty.after");
  // Two empty notes would compare as alike, so this check keeps a run that noted nothing from
  // passing.
  if (before.empty()) {
    return ::testing::AssertionFailure() << "no settings noted before";
  }
  if (after != before) {
    return ::testing::AssertionFailure()
           << "settings before: " << before << "settings after: " << after;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvat::program_kit
