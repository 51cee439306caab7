// A program in a pane of a tmux server of the test's own.
#include "tests/program_kit/tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <thread>

// POSIX leaves this declaration to the program. The constructor copies the entries once, and each
// tmux command gets that copy.
extern char** environ;

namespace korvat::program_kit {
namespace {

// How long a wait for the screen lasts at most.
constexpr auto kWaitLimit = std::chrono::seconds(10);

}  // namespace

bool TmuxPane::Installed() { return !FindProgram("tmux").empty(); }

// The script and the environment must be ready before the first tmux command, which starts the
// server and with it the script.
TmuxPane::TmuxPane(const PaneOptions& options)
    : ShownScreen(kWaitLimit),
      directory_(options.directory.empty() ? own_.path() : options.directory),
      tmux_(FindProgram("tmux")) {
  // The server takes the test's environment; a tmux that the test itself
  // runs in is none of its business.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // The "=" in the prefix keeps other variables whose names merely begin with TMUX.
    if (!std::string_view(*entry).starts_with("TMUX=")) {
      environment_.push_back(*entry);
    }
  }
  std::string script = RunScriptText(
      {directory_, options.command, options.before, options.redirect, ""},
      own_.path());
  own_.WriteFile("run.sh", script);
  Tmux({"new-session", "-d", "-s", "main", "-x",
        std::to_string(options.columns), "-y", std::to_string(options.rows),
        "sh", own_ / "run.sh"});
}

// The server outlives the command that started it, so it is ended here, while `own_` still holds
// the socket that reaches it.
TmuxPane::~TmuxPane() { Tmux({"kill-server"}); }

std::string TmuxPane::Tmux(std::vector<std::string> arguments) {
  if (tmux_.empty()) return "";
  RunOptions options;
  options.program = tmux_;
  // The socket keeps these commands off any other tmux server, and /dev/null as the configuration
  // keeps the user's key bindings and settings out.
  options.arguments = {"-S", own_ / "tmux.sock", "-f", "/dev/null"};
  options.arguments.insert(options.arguments.end(), arguments.begin(),
                           arguments.end());
  options.environment = environment_;
  options.input_kind = InputKind::kDevNull;
  options.timeout_seconds = 10;
  // Only the output is passed on, so a command that failed without output looks like one that had
  // nothing to print.
  return RunProgram(options).output;
}

void TmuxPane::Text(const std::string& text) {
  // With -l tmux takes the text literally: "Enter" is typed as five letters, not pressed as a key.
  if (!text.empty()) Tmux({"send-keys", "-t", "main", "-l", text});
}

void TmuxPane::Keys(const std::string& names) {
  std::vector<std::string> arguments = {"send-keys", "-t", "main"};
  std::stringstream words(names);
  for (std::string name; words >> name;) arguments.push_back(name);
  Tmux(arguments);
}

void TmuxPane::Line(const std::string& text) {
  Text(text);
  Keys("Enter");
}

void TmuxPane::Resize(int columns, int rows) {
  Tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y",
        std::to_string(rows)});
}

std::vector<std::string> TmuxPane::Rows() {
  std::vector<std::string> rows;
  std::stringstream lines(Tmux({"capture-pane", "-p", "-t", "main"}));
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  return rows;
}

std::pair<int, int> TmuxPane::Cursor() {
  std::string place =
      Tmux({"display", "-p", "-t", "main", "#{cursor_x},#{cursor_y}"});
  // These stay -1 when tmux printed no position, which matches no real place on the screen.
  int x = -1, y = -1;
  std::sscanf(place.c_str(), "%d,%d", &x, &y);
  return {x, y};
}

bool TmuxPane::CursorAt(int x, int y) {
  return WaitUntil([&] { return Cursor() == std::make_pair(x, y); });
}

std::string TmuxPane::File(const std::string& name) {
  return unit_kit::ReadFile(directory_ + "/" + name);
}

::testing::AssertionResult TmuxPane::SettingsKept() {
  // The script notes the settings in the pane's own directory, even when the program runs in
  // another.
  return SettingsNotedAlike(own_.path());
}

}  // namespace korvat::program_kit
