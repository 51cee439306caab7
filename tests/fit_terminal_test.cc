// Whole runs on a real terminal: the program in a tmux pane of 80 x 25,
// driven by typed keys, compared with the screen as a user sees it. Each
// test starts its own tmux server and kills it at the end; every wait has
// a deadline, so a program that hangs fails the test instead of holding it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fit_program_run.h"

namespace korvat {
namespace {

using testing::WorkingDirectory;

std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs a tool with standard input from /dev/null and gives what it wrote
// to standard output. The output goes through a file, not a pipe: the tmux
// server that a tool starts keeps its standard output open. A tool still
// running after ten seconds is killed.
std::string RunTool(const std::vector<std::string>& args) {
  char name[] = "/tmp/korvat-tool-XXXXXX";
  int out = mkstemp(name);
  if (out < 0) return "";
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
      argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::string text = ReadFile(name);
  unlink(name);
  return text;
}

bool HaveTmux() { return RunTool({"sh", "-c", "command -v tmux"}) != ""; }

// One tmux pane that runs the program in `directory`, between two
// snapshots of the terminal settings, and then shows its exit status.
class ProgramPane {
 public:
  explicit ProgramPane(const WorkingDirectory& directory)
      : directory_(directory.path()), socket_(directory.path() + "/tmux.sock") {
    std::string command = "cd '" + directory_ + "' && stty -g >stty.before; '" +
                          testing::ProgramPath() +
                          "'; echo \"EXIT=$?\"; stty -g >stty.after; "
                          "exec sleep 600";
    Tmux({"new-session", "-d", "-x", "80", "-y", "25", "sh", "-c", command});
  }
  ~ProgramPane() { Tmux({"kill-server"}); }

  // Types `text` and, unless told otherwise, Enter.
  void Type(const std::string& text, bool enter = true) {
    if (!text.empty()) Tmux({"send-keys", "-l", text});
    if (enter) Tmux({"send-keys", "Enter"});
  }

  // Sends tmux key names in one go, as keys typed in quick succession.
  void Keys(std::vector<std::string> keys) {
    keys.insert(keys.begin(), "send-keys");
    Tmux(keys);
  }

  // The screen's rows, trailing blanks and trailing empty rows removed.
  std::string Screen() {
    std::string screen = Tmux({"capture-pane", "-p"});
    while (!screen.empty() && screen.back() == '\n') screen.pop_back();
    return screen + "\n";
  }

  // Waits until `text` stands on the screen `times` times; false after
  // ten seconds.
  bool WaitFor(const std::string& text, int times = 1) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      std::string screen = Screen();
      int found = 0;
      for (size_t at = screen.find(text); at != std::string::npos;
           at = screen.find(text, at + 1)) {
        ++found;
      }
      if (found >= times) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool TerminalSettingsKept() {
    std::string before = ReadFile(directory_ + "/stty.before");
    return !before.empty() && before == ReadFile(directory_ + "/stty.after");
  }

 private:
  std::string Tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    return RunTool(args);
  }

  std::string directory_;
  std::string socket_;
};

const char kBanner[] =
    "************************************\n"
    "Find the least squares linear fit***\n"
    "  y = a + b*x\n"
    "************************************\n"
    "\n";

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  }
  WorkingDirectory directory_;
};

TEST_F(Terminal, KeyboardRun) {
  ProgramPane pane(directory_);
  ASSERT_TRUE(pane.WaitFor("Read data from a file (Y/n)?")) << pane.Screen();
  pane.Type("n");
  const char* const points[][2] = {{"1", "3"}, {"2", "5"}, {"3", "7"}};
  for (int i = 0; i < 3; ++i) {
    std::string index = std::to_string(i + 1);
    ASSERT_TRUE(pane.WaitFor("x(" + index + ") =")) << pane.Screen();
    pane.Type(points[i][0]);
    ASSERT_TRUE(pane.WaitFor("y(" + index + ") =")) << pane.Screen();
    pane.Type(points[i][1]);
    ASSERT_TRUE(pane.WaitFor("More data (Y/n)?", i + 1)) << pane.Screen();
    pane.Type(i == 2 ? "n" : "");
  }
  ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Screen();
  EXPECT_EQ(pane.Screen(), std::string(kBanner) +
                               "Read data from a file (Y/n)? n\n"
                               "Enter x,y:\n"
                               "x(1) = 1\n"
                               "y(1) = 3\n"
                               "More data (Y/n)?\n"
                               "x(2) = 2\n"
                               "y(2) = 5\n"
                               "More data (Y/n)?\n"
                               "x(3) = 3\n"
                               "y(3) = 7\n"
                               "More data (Y/n)? n\n"
                               "Number of points read =  3\n"
                               "intercept =  1\n"
                               "slope =      2\n"
                               "EXIT=0\n");
  EXPECT_TRUE(pane.TerminalSettingsKept());
}

TEST_F(Terminal, FileRun) {
  directory_.WriteFile("POINTS.DAT", "0 1\r\n1 0\r\n");
  ProgramPane pane(directory_);
  ASSERT_TRUE(pane.WaitFor("Read data from a file (Y/n)?")) << pane.Screen();
  pane.Type("");
  ASSERT_TRUE(pane.WaitFor("2-column format:")) << pane.Screen();
  pane.Type("POINTS.DAT");
  ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Screen();
  EXPECT_EQ(pane.Screen(),
            std::string(kBanner) +
                "Read data from a file (Y/n)?\n"
                "Filename containing x-y data in 2-column format: POINTS.DAT\n"
                "Number of points read =  2\n"
                "intercept =  1\n"
                "slope =     -1\n"
                "EXIT=0\n");
  EXPECT_TRUE(pane.TerminalSettingsKept());
}

TEST_F(Terminal, ErrorAwaitsOneKeyAndDiscardsKeysTypedAhead) {
  ProgramPane pane(directory_);
  ASSERT_TRUE(pane.WaitFor("Read data from a file (Y/n)?")) << pane.Screen();
  pane.Type("n");
  ASSERT_TRUE(pane.WaitFor("x(1) =")) << pane.Screen();
  pane.Type("3");
  ASSERT_TRUE(pane.WaitFor("y(1) =")) << pane.Screen();
  pane.Type("4");
  ASSERT_TRUE(pane.WaitFor("More data (Y/n)?")) << pane.Screen();
  // The last answer and, right behind it, keys typed before the key prompt
  // shows: they must not end the wait.
  pane.Keys({"n", "Enter", "x", "y", "z"});
  ASSERT_TRUE(pane.WaitFor("Hit any key to return to system")) << pane.Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  const std::string waiting =
      std::string(kBanner) +
      "Read data from a file (Y/n)? n\n"
      "Enter x,y:\n"
      "x(1) = 3\n"
      "y(1) = 4\n"
      "More data (Y/n)? n\n"
      "Number of points read =  1\n"
      "\n"
      "Overflow in module KORVAT   at address 1C4F:07CA\n"
      "\n"
      "Hit any key to return to system\n";
  EXPECT_EQ(pane.Screen(), waiting);
  pane.Type("q", false);
  ASSERT_TRUE(pane.WaitFor("EXIT=")) << pane.Screen();
  EXPECT_EQ(pane.Screen(), waiting + "EXIT=0\n");
  EXPECT_TRUE(pane.TerminalSettingsKept());
}

}  // namespace
}  // namespace korvat
