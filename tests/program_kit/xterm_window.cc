// A program in an xterm on an X server of the test's own.
#include "tests/program_kit/xterm_window.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/program_kit/program_run.h"

namespace korvat::program_kit {
namespace {

using Clock = std::chrono::steady_clock;

// How long a wait lasts at most, and how often Stop looks for an end.
constexpr auto kWaitLimit = std::chrono::seconds(15);
constexpr auto kLookEvery = std::chrono::milliseconds(20);

// The handle on which Xvfb writes the number of the display it found free.
constexpr int kDisplayHandle = 9;

// The window's title, by which it is found on its own display.
constexpr char kTitle[] = "korvat-xterm";

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Starts `words` (its first a path) with exactly `environment`, in a
// process group of its own, standard input from /dev/null and both output
// streams to the file `log`; `pass` (when not -1) becomes its handle
// kDisplayHandle. The process id, -1 when it could not start.
pid_t Start(std::vector<std::string> words,
            std::vector<std::string> environment, const std::string& log,
            int pass = -1) {
  std::vector<char*> arguments = Pointers(words);
  std::vector<char*> variables = Pointers(environment);
  int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int output =
      open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_t pid = fork();
  if (pid == 0) {
    // Only calls that are safe between fork and exec.
    setpgid(0, 0);
    dup2(null, 0);
    dup2(output, 1);
    dup2(output, 2);
    if (pass == kDisplayHandle) {
      fcntl(pass, F_SETFD, 0);
    } else if (pass != -1) {
      dup2(pass, kDisplayHandle);
    }
    execve(arguments[0], arguments.data(), variables.data());
    _exit(127);
  }
  if (null != -1) close(null);
  if (output != -1) close(output);
  return pid;
}

// Whether the process `pid` has ended, leaving it to be reaped.
bool Ended(pid_t pid) {
  siginfo_t ended{};
  return pid <= 0 ||
         waitid(P_PID, static_cast<id_t>(pid), &ended,
                WEXITED | WNOHANG | WNOWAIT) != 0 ||
         ended.si_pid == pid;
}

// Ends the process group that `pid` leads: politely, then at once.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  // The leader is reaped only after the group is killed, so that its id
  // names no other process while the group is sent the signal.
  auto until = Clock::now() + std::chrono::seconds(5);
  while (!Ended(pid) && Clock::now() <= until) {
    std::this_thread::sleep_for(kLookEvery);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// The line that Xvfb writes on `handle`, at most until the wait limit;
// empty when none came.
std::string ReadLine(int handle) {
  std::string line;
  auto until = Clock::now() + kWaitLimit;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - Clock::now());
    if (left.count() <= 0) return "";
    pollfd wait{handle, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    char c = 0;
    if (read(handle, &c, 1) != 1) return "";
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

bool XtermWindow::Installed() {
  return !FindProgram("xterm").empty() && !FindProgram("Xvfb").empty() &&
         !FindProgram("xdotool").empty();
}

XtermWindow::XtermWindow(const XtermOptions& options)
    : ShownScreen(kWaitLimit),
      directory_(options.directory.empty() ? own_.path() : options.directory),
      columns_(options.columns),
      rows_(options.rows) {
  if (!Installed()) return;
  // Each print goes to a file of its own name, which appears only whole.
  own_.WriteFile("print.sh", "cat > " + Quote(own_ / "print.part") + " && mv " +
                                 Quote(own_ / "print.part") + " " +
                                 Quote(own_ / "print.txt") + "\n");
  std::string script = RunScriptText(
      {directory_, options.command, options.before, "", options.after},
      own_.path());
  own_.WriteFile("run.sh", script);

  // A server or an xterm that failed before the script ran is started
  // again: a display can be lost to another server starting or ending at
  // the same time.
  std::string failures;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    std::string failure = StartServer();
    if (failure.empty()) failure = StartXterm(options.environment);
    if (failure.empty()) break;
    failures += failure + "\n" + Diagnosis() + "\n";
    if (!MayStartAgain()) {
      ADD_FAILURE() << failures;
      return;
    }
    Stop(xterm_);
    Stop(server_);
    xterm_ = server_ = -1;
    display_.clear();
  }
  if (window_.empty()) {
    ADD_FAILURE() << failures;
    return;
  }
  auto [width, height] = PixelSize();
  if (width % columns_ == 0 && height % rows_ == 0) {
    cell_ = {width / columns_, height / rows_};
  }
}

std::string XtermWindow::StartServer() {
  // The server picks a display that no other server holds.
  int display[2];
  if (pipe2(display, O_CLOEXEC) != 0) return "no pipe for the X server";
  server_ =
      Start({FindProgram("Xvfb"), "-displayfd", std::to_string(kDisplayHandle),
             "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
            {"PATH=" + TestPath()}, own_ / "xvfb.log", display[1]);
  close(display[1]);
  std::string number = ReadLine(display[0]);
  close(display[0]);
  if (number.empty()) return "the X server did not start";
  display_ = ":" + number;
  // The server has said its display once it listens; a client that it
  // answers shows that it takes clients.
  if (!WaitUntil([&] { return !Xdotool({"getdisplaygeometry"}).empty(); })) {
    return "the X server takes no client";
  }
  return "";
}

std::string XtermWindow::StartXterm(const std::vector<std::string>& variables) {
  // No border around the cells, so that the window's size in pixels is a
  // whole number of cells; F24, a key no keyboard has, prints the whole
  // screen as plain text, the rows outside a scrolling region too; the
  // title stays the kit's.
  std::vector<std::string> environment = {
      "PATH=" + TestPath(), "HOME=" + own_.path(), "DISPLAY=" + display_,
      "LC_ALL=C.UTF-8"};
  environment.insert(environment.end(), variables.begin(), variables.end());
  xterm_ = Start({FindProgram("xterm"),
                  "-b",
                  "0",
                  "-title",
                  kTitle,
                  "-geometry",
                  std::to_string(columns_) + "x" + std::to_string(rows_),
                  "-xrm",
                  "*printerCommand: sh " + Quote(own_ / "print.sh"),
                  "-xrm",
                  "*printAttributes: 0",
                  "-xrm",
                  "*printerExtent: true",
                  "-xrm",
                  "*VT100.translations: #override <Key>F24: print()",
                  "-xrm",
                  "*allowTitleOps: false",
                  "-e",
                  "sh",
                  own_ / "run.sh"},
                 environment, own_ / "xterm.log");
  WaitUntil([&] {
    std::stringstream found(Xdotool({"search", "--onlyvisible", "--name",
                                     std::string("^") + kTitle + "$"}));
    return static_cast<bool>(found >> window_) || Ended(xterm_);
  });
  if (window_.empty()) return "the xterm window never showed";
  return "";
}

// The script's first step notes the settings.
bool XtermWindow::MayStartAgain() {
  return access((own_ / "stty.before").c_str(), F_OK) != 0;
}

XtermWindow::~XtermWindow() {
  Stop(xterm_);
  Stop(server_);
}

std::string XtermWindow::Xdotool(const std::vector<std::string>& arguments) {
  if (display_.empty()) return "";
  RunOptions options;
  options.program = FindProgram("xdotool");
  options.arguments = arguments;
  options.environment = {"PATH=" + TestPath(), "DISPLAY=" + display_};
  options.input_kind = InputKind::kDevNull;
  options.timeout_seconds = 10;
  return RunProgram(options).output;
}

std::pair<int, int> XtermWindow::PixelSize() {
  int width = 0, height = 0;
  std::stringstream lines(Xdotool({"getwindowgeometry", "--shell", window_}));
  for (std::string line; std::getline(lines, line);) {
    std::sscanf(line.c_str(), "WIDTH=%d", &width);
    std::sscanf(line.c_str(), "HEIGHT=%d", &height);
  }
  return {width, height};
}

// The window takes the focus before every key, so that the keys reach it
// as typed ones: xterm ignores keys sent to a window.
void XtermWindow::Text(const std::string& text) {
  if (!text.empty() && !window_.empty()) {
    Xdotool({"windowfocus", window_, "type", "--", text});
  }
}

void XtermWindow::Key(const std::string& names) {
  if (window_.empty()) return;
  std::vector<std::string> arguments = {"windowfocus", window_, "key"};
  std::stringstream words(names);
  for (std::string name; words >> name;) arguments.push_back(name);
  Xdotool(arguments);
}

void XtermWindow::Line(const std::string& text) {
  Text(text);
  Key("Return");
}

void XtermWindow::Resize(int columns, int rows) {
  if (window_.empty()) return;
  std::pair<int, int> before = PixelSize();
  Xdotool({"windowsize", "--usehints", window_, std::to_string(columns),
           std::to_string(rows)});
  columns_ = columns;
  rows_ = rows;
  // The size in pixels tells when the server has resized the window; with
  // no cell size known, any change of it does.
  std::pair<int, int> wanted = {cell_.first * columns, cell_.second * rows};
  bool done = WaitUntil([&] {
    std::pair<int, int> now = PixelSize();
    return cell_.first > 0 ? now == wanted : now != before;
  });
  if (!done) {
    ADD_FAILURE() << "the window was not resized to " << columns << "x" << rows
                  << "\n"
                  << Diagnosis();
  }
}

std::string XtermWindow::Print() {
  if (window_.empty()) return "";
  const std::string path = own_ / "print.txt";
  std::remove(path.c_str());
  Key("F24");
  if (!WaitUntil([&] { return access(path.c_str(), F_OK) == 0; })) return "";
  return unit_kit::ReadFile(path);
}

std::vector<std::string> XtermWindow::Rows() {
  std::vector<std::string> rows;
  // A print holds one line for every row of the screen; one of another
  // count was taken before the window had its new size.
  WaitUntil([&] {
    rows.clear();
    std::string print = Print();
    if (print.empty()) {
      if (!print_failed_)
        ADD_FAILURE() << "xterm printed no screen\n" << Diagnosis();
      print_failed_ = true;
      return true;
    }
    std::stringstream lines(print);
    for (std::string line; std::getline(lines, line);) {
      line.erase(line.find_last_not_of(" \r") + 1);
      rows.push_back(line);
    }
    return static_cast<int>(rows.size()) == rows_;
  });
  return rows;
}

std::string XtermWindow::File(const std::string& name) {
  return unit_kit::ReadFile(directory_ + "/" + name);
}

::testing::AssertionResult XtermWindow::SettingsKept() {
  return SettingsNotedAlike(own_.path());
}

std::string XtermWindow::Diagnosis() {
  return "display " + display_ +
         "; Xvfb said: " + unit_kit::ReadFile(own_ / "xvfb.log") +
         "\nxterm said: " + unit_kit::ReadFile(own_ / "xterm.log");
}

}  // namespace korvat::program_kit
