// The console on a real terminal: the driver runs in a tmux pane, keys are
// sent by name as a user types them, and the screen and cursor are read
// back. Skipped when tmux is not installed. Every wait is bounded.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace korvat::testing {
namespace {

const std::string kDriver = KORVAT_CONSOLE_DRIVER;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string Run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, got);
  pclose(pipe);
  return output;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool TmuxInstalled() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

// One tmux server of its own with one pane that runs the driver from a
// small script, between two readings of the terminal settings.
class Pane {
 public:
  Pane(const std::vector<std::string>& arguments, int columns = 80,
       int rows = 24, const std::string& before_driver = "",
       const std::string& redirect = "") {
    char dir[] = "/tmp/korvat_tmux_XXXXXX";
    dir_ = mkdtemp(dir) != nullptr ? dir : "/tmp";
    socket_ = "korvat_console_" + std::to_string(getpid()) + "_" +
              std::to_string(++count_);
    std::string command = Quote(kDriver);
    for (const std::string& argument : arguments) {
      command += ' ';
      command += Quote(argument);
    }
    std::ofstream script(dir_ + "/run.sh");
    script << "cd " << dir_ << "\n"
           << "stty -g > " << dir_ << "/before\n"
           << before_driver << "\n"
           << command << " " << redirect << "\n"
           << "status=$?\n"
           << "stty -g > " << dir_ << "/after\n"
           << "echo \"[exit $status]\"\n"
           << "exec sleep 600\n";
    script.close();
    Tmux("-f /dev/null new-session -d -s main -x " + std::to_string(columns) +
         " -y " + std::to_string(rows) + " " + Quote("sh " + dir_ + "/run.sh"));
  }
  ~Pane() {
    Tmux("kill-server");
    std::system(("rm -rf " + Quote(dir_)).c_str());
  }

  std::string Tmux(const std::string& arguments) {
    return Run("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
  }
  void Keys(const std::string& names) { Tmux("send-keys -t main " + names); }
  void Text(const std::string& text) {
    Tmux("send-keys -t main -l " + Quote(text));
  }

  std::vector<std::string> Screen() {
    std::vector<std::string> rows;
    std::stringstream lines(Tmux("capture-pane -p -t main"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
  }
  std::string Row(int row) {
    std::vector<std::string> rows = Screen();
    return row < static_cast<int>(rows.size()) ? rows[row] : "";
  }
  std::pair<int, int> Cursor() {
    std::string place = Tmux("display -p -t main '#{cursor_x},#{cursor_y}'");
    int x = -1, y = -1;
    std::sscanf(place.c_str(), "%d,%d", &x, &y);
    return {x, y};
  }
  // The row that holds `text`, waiting up to five seconds for it.
  // The screen shows no blanks at the end of a row.
  int WaitFor(const std::string& text) {
    std::string shown = text.substr(0, text.find_last_not_of(' ') + 1);
    int found = -1;
    WaitUntil([&] {
      std::vector<std::string> rows = Screen();
      for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].find(shown) != std::string::npos) {
          found = static_cast<int>(row);
          return true;
        }
      }
      return false;
    });
    if (found < 0)
      ADD_FAILURE() << "never shown: " << text << "\n" << ScreenText();
    return found;
  }
  // Waits until `done` holds, up to five seconds.
  bool WaitUntil(const std::function<bool()>& done) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
      if (done()) return true;
      timespec now;
      clock_gettime(CLOCK_MONOTONIC, &now);
      if (now.tv_sec - start.tv_sec >= 5) return false;
      Pause();
    }
  }
  bool CursorAt(int x, int y) {
    return WaitUntil([&] { return Cursor() == std::make_pair(x, y); });
  }
  std::string ScreenText() {
    std::string text;
    for (const std::string& row : Screen()) text += "|" + row + "\n";
    return text;
  }
  std::string SettingsBefore() { return ReadFile(dir_ + "/before"); }
  std::string SettingsAfter() { return ReadFile(dir_ + "/after"); }
  std::string File(const std::string& name) {
    return ReadFile(dir_ + "/" + name);
  }
  const std::string& dir() const { return dir_; }

 private:
  static void Pause() {
    timespec tick{0, 20'000'000};
    nanosleep(&tick, nullptr);
  }
  static inline int count_ = 0;
  std::string dir_;
  std::string socket_;
};

class ConsoleOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

const std::string kQuestion = "Read data from a file (Y/n)? ";

TEST_F(ConsoleOnTerminal, TypedTextIsEchoedAfterThePrompt) {
  Pane pane({"l:first line", "s:" + kQuestion, "s:" + kQuestion});
  int row = pane.WaitFor(kQuestion);
  EXPECT_TRUE(pane.CursorAt(29, row));
  pane.Text("no");
  EXPECT_TRUE(pane.CursorAt(31, row));
  EXPECT_EQ(pane.Row(row), kQuestion + "no") << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor("[no]"), row + 1);
  EXPECT_TRUE(pane.CursorAt(29, row + 2));
  pane.Keys("Enter");
  pane.WaitFor("[exit 0]");
  EXPECT_EQ(pane.Row(row + 3), "[]");
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

TEST_F(ConsoleOnTerminal, EditingKeysAsTmuxSendsThem) {
  Pane pane({"s:? "});
  int row = pane.WaitFor("?");
  pane.Text("hello world");
  EXPECT_TRUE(pane.CursorAt(13, row));
  pane.Keys("Left Left Left Left Left");  // before "world"
  EXPECT_TRUE(pane.CursorAt(8, row));
  pane.Keys("IC");
  pane.Text("big ");
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.Row(row) == "? hello big world"; }));
  EXPECT_TRUE(pane.CursorAt(12, row));
  pane.Keys("Home");  // insert mode goes off: Z overwrites the h
  pane.Text("Z");
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.Row(row) == "? Zello big world"; }));
  pane.Keys("C-Right");
  EXPECT_TRUE(pane.CursorAt(8, row));
  pane.Keys("DC DC DC DC");  // "big " deleted, the rest moves left
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row) == "? Zello world"; }));
  pane.Keys("End BSpace BSpace C-Left");
  EXPECT_TRUE(pane.CursorAt(8, row));
  EXPECT_EQ(pane.Row(row), "? Zello wor");
  pane.Keys("Left Left Enter");  // accepted whole, wherever the cursor is
  EXPECT_EQ(pane.WaitFor("[Zello wor]"), row + 1);
  pane.WaitFor("[exit 0]");
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

TEST_F(ConsoleOnTerminal, RejectedLineAsksAgain) {
  Pane pane({"x:1", "n:"});
  int row = pane.WaitFor("x(1) = ");
  pane.Text("abc");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor("Redo from start"), row + 2);
  EXPECT_EQ(pane.Row(row), "x(1) = abc");
  EXPECT_EQ(pane.Row(row + 1), "");
  EXPECT_TRUE(pane.CursorAt(0, row + 3));  // the empty prompt
  pane.Text("1E39");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor("Overflow"), row + 5);
  EXPECT_EQ(pane.Row(row + 6), "Redo from start");
  EXPECT_TRUE(pane.CursorAt(0, row + 7));
  pane.Text("2.5");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor(" 2.5 "), row + 8);
}

TEST_F(ConsoleOnTerminal, KeyLineStaysOnTheLastRowWhileTextScrolls) {
  std::vector<std::string> steps = {"s:A? "};
  for (int i = 1; i <= 40; ++i) steps.push_back("l:line " + std::to_string(i));
  steps.push_back("s:B? ");
  steps.push_back("s:C? ");
  Pane pane(steps);
  int row = pane.WaitFor("A? ");
  std::string keys;
  for (int key = 1; key <= 9; ++key) keys += std::to_string(key) + "       ";
  keys += "10";
  pane.Keys("C-t");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == keys; }))
      << pane.ScreenText();
  EXPECT_TRUE(pane.CursorAt(3, row));  // the cursor is put back
  pane.Text("x");
  pane.Keys("Enter");
  // Forty lines scroll through the text window; the last row is untouched.
  EXPECT_EQ(pane.WaitFor("B? "), 22);
  EXPECT_EQ(pane.Row(21), "line 40");
  EXPECT_EQ(pane.Row(0), "line 19");
  EXPECT_EQ(pane.Row(23), keys);
  // A second Ctrl-T, in a later line, clears the row.
  pane.Text("y");
  pane.Keys("C-t");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }));
  EXPECT_EQ(pane.Row(22), "B? y");
  EXPECT_TRUE(pane.CursorAt(4, 22));
  pane.Keys("Enter C-t Enter");
  pane.WaitFor("[exit 0]");
  // The end of the run clears the key line and gives the whole screen back.
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }));
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

TEST_F(ConsoleOnTerminal, LineWrapsPastColumn80) {
  for (int columns : {80, 100}) {
    std::string prompt(75, 'p');
    Pane pane({"s:" + prompt, "l:after"}, columns);
    int row = pane.WaitFor(prompt);
    pane.Text("0123456789");
    EXPECT_TRUE(pane.CursorAt(5, row + 1)) << columns;
    EXPECT_EQ(pane.Row(row), prompt + "01234") << columns;
    EXPECT_EQ(pane.Row(row + 1), "56789") << columns;
    pane.Keys("Home");
    EXPECT_TRUE(pane.CursorAt(75, row)) << columns;
    pane.Keys("IC");
    pane.Text("ab");
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + 1) == "3456789"; }))
        << columns;
    EXPECT_EQ(pane.Row(row), prompt + "ab012") << columns;
    EXPECT_TRUE(pane.CursorAt(77, row)) << columns;
    pane.Keys("End BSpace BSpace BSpace BSpace BSpace BSpace BSpace");
    EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(row + 1).empty(); }))
        << columns;
    EXPECT_TRUE(pane.CursorAt(columns == 80 ? 79 : 80, row))
        << columns;  // past column 80
    pane.Keys("Enter");
    EXPECT_EQ(pane.WaitFor("[ab012]"), row + 1) << columns;
    EXPECT_EQ(pane.Row(row + 2), "after");
  }
}

TEST_F(ConsoleOnTerminal, CtrlCBreaksAfterTheTypedText) {
  Pane pane({"s:" + kQuestion, "l:not reached"});
  int row = pane.WaitFor(kQuestion);
  pane.Text("abc");
  pane.Keys("Home C-c");
  EXPECT_EQ(pane.WaitFor("*Break*"), row);
  EXPECT_EQ(pane.Row(row), kQuestion + "abc*Break*") << pane.ScreenText();
  EXPECT_EQ(pane.WaitFor("Hit any key to return to system"), row + 1);
  // Keys typed during the prompt's short pause are discarded; one after it
  // ends the run.
  timespec pause{0, 600'000'000};
  nanosleep(&pause, nullptr);
  pane.Keys("x");
  EXPECT_EQ(pane.WaitFor("[exit 0]"), row + 2);
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

TEST_F(ConsoleOnTerminal, SettingsRestoredAfterASignal) {
  // The driver runs as a child of the pane's script, which notes its process
  // id, so that the test ends exactly that process.
  Pane pane({"s:? "}, 80, 24, "", "< /dev/tty & echo $! > pid; wait $!");
  int row = pane.WaitFor("?");
  pane.Keys("C-t IC");
  pane.Text("a");
  EXPECT_TRUE(pane.WaitUntil(
      [&] { return pane.Row(row) == "? a" && !pane.Row(23).empty(); }));
  pid_t pid = static_cast<pid_t>(std::atoi(pane.File("pid").c_str()));
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  pane.WaitFor("[exit 143]");
  EXPECT_EQ(pane.Row(23), "");  // the key line is cleared
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

TEST_F(ConsoleOnTerminal, CursorOnTheLastRowAtStart) {
  // The shell leaves the cursor on the last row: the screen scrolls once,
  // and the prompt stands on the row above it.
  Pane pane({"s:? "}, 80, 24, "seq 1 23");
  EXPECT_EQ(pane.WaitFor("?"), 22);
  EXPECT_EQ(pane.Row(21), "23");
  EXPECT_EQ(pane.Row(23), "");
  EXPECT_TRUE(pane.CursorAt(2, 22));
  pane.Text("v");
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor("[v]"), 21);
  EXPECT_EQ(pane.Row(23), "");
}

TEST_F(ConsoleOnTerminal, OutputRedirectedEchoOnTheTerminal) {
  Pane pane({"s:" + kQuestion, "s:? "}, 80, 24, "", "> out.txt");
  // The prompt reaches the file before the program waits for the keys.
  EXPECT_TRUE(
      pane.WaitUntil([&] { return pane.File("out.txt") == kQuestion; }));
  pane.Text("abc");
  EXPECT_TRUE(pane.WaitUntil([&] {
    return pane.Screen().size() > 0 && pane.Row(0) == "abc";
  })) << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitUntil(
      [&] { return pane.File("out.txt").size() > kQuestion.size(); }));
  EXPECT_TRUE(pane.CursorAt(0, 1));
  pane.Text("d");
  pane.Keys("C-t");
  std::string keys;
  for (int key = 1; key <= 9; ++key) keys += std::to_string(key) + "       ";
  keys += "10";
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == keys; }))
      << pane.ScreenText();
  pane.Keys("Enter");
  EXPECT_EQ(pane.WaitFor("[exit 0]"), 2);
  EXPECT_EQ(pane.Row(1), "d");
  EXPECT_EQ(pane.File("out.txt"), kQuestion + "abc\r\n[abc]\r\n? d\r\n[d]\r\n");
  EXPECT_EQ(pane.SettingsAfter(), pane.SettingsBefore());
}

}  // namespace
}  // namespace korvat::testing
