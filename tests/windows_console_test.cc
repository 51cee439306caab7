// The Windows korvat on a console: korvat.exe under Wine in a tmux pane of
// 80 x 24, driven by typed keys. Wine's console draws what the program
// puts on it with the console's calls. Skipped unless KORVAT_PROGRAM names
// a Windows korvat, run by KORVAT_LAUNCHER (Wine's loader).
//
// What Wine's console in a terminal does differently from a Windows
// console, and the tests allow for: it takes tmux's Home and End
// (ESC [1~, ESC [4~) for no key, so ESC [H and ESC [F are sent for them;
// it leaves Ctrl-C to the terminal, whose interrupt reaches the program as
// a console event; and Ctrl-backslash and Ctrl-Z stop Wine itself, so they
// are never sent. Each program starts on an empty console.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/program_kit/korvat_pane.h"
#include "tests/program_kit/korvat_program.h"
#include "tests/program_kit/tmux_pane.h"

namespace korvat {
namespace {

using program_kit::Answer;
using program_kit::AnswerPoints;
using program_kit::kScreenBanner;
using program_kit::PaneOptions;
using program_kit::ProgramLauncher;
using program_kit::ProgramPath;
using program_kit::TmuxPane;
using program_kit::TmuxTest;
using program_kit::TypedPoint;
using unit_kit::TemporaryDirectory;

constexpr char kHome[] = "Escape [ H";
constexpr char kEnd[] = "Escape [ F";

// The function-key line of an 80-column screen, as the screen shows it.
const std::string kKeyLine = program_kit::KeyLineShown(80);

// Types `text` at the source question, the program's first prompt, and
// waits until it shows. A new Wine prefix on a busy machine can take many
// seconds before the first console program gets its first key, and then
// gets them all at once: the wait is longer than the pane's own.
::testing::AssertionResult TypeAtFirstPrompt(TmuxPane& pane,
                                             const std::string& text) {
  const std::string prompt = "Read data from a file (Y/n)? ";
  if (!pane.WaitForText(prompt.substr(0, prompt.size() - 1))) {
    return ::testing::AssertionFailure() << "never shown: " << prompt << "\n"
                                         << pane.ScreenText();
  }
  pane.Text(text);
  constexpr auto kFirstKeyWithin = std::chrono::seconds(40);
  auto until = std::chrono::steady_clock::now() + kFirstKeyWithin;
  while (std::chrono::steady_clock::now() < until) {
    if (pane.Screen().find(prompt + text) != std::string::npos) {
      return ::testing::AssertionSuccess();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ::testing::AssertionFailure() << "never took " << text << "\n"
                                       << pane.ScreenText();
}

class WindowsConsole : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    const std::string& path = ProgramPath();
    if (std::getenv("KORVAT_PROGRAM") == nullptr || path.size() < 4 ||
        path.compare(path.size() - 4, 4, ".exe") != 0) {
      GTEST_SKIP() << "KORVAT_PROGRAM names no Windows korvat";
    }
  }

  PaneOptions ProgramPane() const {
    PaneOptions options;
    options.command = ProgramLauncher();
    options.command.push_back(ProgramPath());
    options.directory = directory_.path();
    // The terminal's interrupt from Ctrl-C reaches the pane's shell as well:
    // it must outlive it to show how the program ended. (A trap with a
    // command, unlike an ignored signal, is not passed on to the program.)
    options.before = "trap : INT";
    return options;
  }

  TemporaryDirectory directory_;
};

TEST_F(WindowsConsole, TheDialogueToTheFit) {
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(TypeAtFirstPrompt(pane, "n"));
  pane.Keys("Enter");
  const TypedPoint points[] = {{"1", "3"}, {"2", "5"}};
  ASSERT_TRUE(AnswerPoints(pane, points));
  ASSERT_TRUE(pane.WaitForText("[exit ")) << pane.ScreenText();
  EXPECT_EQ(pane.Screen(), std::string(kScreenBanner) +
                               "Read data from a file (Y/n)? n\n"
                               "Enter x,y:\n"
                               "x(1) = 1\n"
                               "y(1) = 3\n"
                               "More data (Y/n)?\n"
                               "x(2) = 2\n"
                               "y(2) = 5\n"
                               "More data (Y/n)? n\n"
                               "Number of points read =  2\n"
                               "intercept =  1\n"
                               "slope =      2\n"
                               "[exit 0]\n");
  EXPECT_TRUE(pane.SettingsKept());
}

TEST_F(WindowsConsole, EditingKeys) {
  TmuxPane pane(ProgramPane());
  const std::string prompt = "Read data from a file (Y/n)? ";
  const int start = static_cast<int>(prompt.size());
  struct Step {
    const char* keys;  // tmux key names, or text after "text:"
    const char* line;  // the row after the keys
    int cursor;        // the cursor's column after the keys, in the line
  } const kSteps[] = {
      {"", "abc", 3},  // typed at the first prompt
      {"Left Left", "abc", 1},
      {"text:X", "aXc", 2},  // overwrite mode
      {"BSpace", "ac", 1},
      {kHome, "ac", 0},
      {"text:Z", "Zc", 1},
      {kEnd, "Zc", 2},
      {"Left", "Zc", 1},
      {"IC text:Q", "ZQc", 2},  // inserted
      {"DC", "ZQ", 2},
      {"Tab", "ZQ", 8},  // blanks to the next multiple of 8
      {"C-Left", "ZQ", 0},
      {"Escape", "", 0},
      {"text:n", "n", 1},
  };
  for (const Step& step : kSteps) {
    std::string keys = step.keys;
    if (keys.empty()) {
      ASSERT_TRUE(TypeAtFirstPrompt(pane, step.line));
    } else if (keys.rfind("text:", 0) == 0) {
      pane.Text(keys.substr(5));
    } else if (size_t text = keys.find(" text:"); text != std::string::npos) {
      pane.Keys(keys.substr(0, text));
      pane.Text(keys.substr(text + 6));
    } else {
      pane.Keys(keys);
    }
    std::string expected = prompt + step.line;
    expected.erase(expected.find_last_not_of(' ') + 1);
    EXPECT_TRUE(pane.WaitUntil([&] {
      return pane.Row(5) == expected &&
             pane.Cursor() == std::make_pair(start + step.cursor, 5);
    })) << step.keys
        << "\n"
        << pane.ScreenText() << "cursor " << pane.Cursor().first;
  }
  // The line accepted: n chose the keyboard.
  pane.Keys("Enter");
  EXPECT_TRUE(pane.WaitForText("Enter x,y:")) << pane.ScreenText();
}

TEST_F(WindowsConsole, TheKeyLineStaysOnTheLastRowWhileLinesScroll) {
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(TypeAtFirstPrompt(pane, "n"));
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("x(1) =")) << pane.ScreenText();
  pane.Keys("C-t");
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == kKeyLine; }))
      << pane.ScreenText();
  // Eight points are 24 rows of dialogue: the first rows scroll away, the
  // key line stays.
  for (int i = 1; i <= 8; ++i) {
    std::string index = std::to_string(i);
    ASSERT_TRUE(Answer(pane, "x(" + index + ") =", index));
    ASSERT_TRUE(Answer(pane, "y(" + index + ") =", std::to_string(2 * i)));
    ASSERT_TRUE(Answer(pane, "More data (Y/n)?", "", i));
  }
  ASSERT_TRUE(pane.WaitForText("x(9) =")) << pane.ScreenText();
  std::vector<std::string> rows = pane.Rows();
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[23], kKeyLine) << pane.ScreenText();
  EXPECT_EQ(rows[22], "x(9) =") << pane.ScreenText();
  EXPECT_EQ(rows[21], "More data (Y/n)?") << pane.ScreenText();
  EXPECT_EQ(rows[0].find("****"), std::string::npos) << pane.ScreenText();
  EXPECT_EQ(pane.Cursor(), std::make_pair(7, 22));
  // A second Ctrl-T clears it, in a later line too.
  pane.Keys("C-t");
  EXPECT_TRUE(pane.WaitUntil([&] { return pane.Row(23).empty(); }))
      << pane.ScreenText();
}

TEST_F(WindowsConsole, TheBreakThenTheKeyPromptAndTheConsoleGivenBack) {
  TmuxPane pane(ProgramPane());
  ASSERT_TRUE(TypeAtFirstPrompt(pane, "no"));
  pane.Keys("C-t");
  ASSERT_TRUE(pane.WaitUntil([&] { return pane.Row(23) == kKeyLine; }))
      << pane.ScreenText();
  pane.Keys("C-c");
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
      << pane.ScreenText();
  EXPECT_EQ(pane.Row(5), "Read data from a file (Y/n)? no*Break*");
  EXPECT_EQ(pane.Row(6), "Hit any key to return to system");
  // The prompt waits for its key; the key line is still there meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(pane.Screen().find("[exit"), std::string::npos);
  EXPECT_EQ(pane.Row(23), kKeyLine) << pane.ScreenText();
  pane.Keys("x");
  ASSERT_TRUE(pane.WaitForText("[exit 130]")) << pane.ScreenText();
  // The break ends with the status a shell gives a program ended by Ctrl-C.
  // Given back: the key line cleared, the terminal's settings as before.
  EXPECT_EQ(pane.Row(23), "") << pane.ScreenText();
  EXPECT_TRUE(pane.SettingsKept());
}

// The break with the cursor at the start of the answer: *Break* follows
// the whole typed text, not the cursor, and nothing of the answer is
// written over; after an answer that ends in column 80 it starts the next
// row. The console's interrupt, from the terminal's Ctrl-C, is the break
// key while keys are read.
TEST_F(WindowsConsole, TheBreakStandsAfterTheWholeAnswer) {
  std::string digits;
  for (int i = 0; i < 100; ++i) digits += static_cast<char>('1' + i % 9);
  const struct {
    std::string answer;
    std::vector<std::string> rows;  // from "x(1) = " on, before the prompt
  } cases[] = {
      {"12345", {"x(1) = 12345*Break*"}},
      {digits.substr(0, 73), {"x(1) = " + digits.substr(0, 73), "*Break*"}},
      {digits,
       {"x(1) = " + digits.substr(0, 73), digits.substr(73) + "*Break*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TmuxPane pane(ProgramPane());
    ASSERT_TRUE(TypeAtFirstPrompt(pane, "n"));
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForText("x(1) =")) << pane.ScreenText();
    pane.Text(c.answer);
    std::string typed = "x(1) = " + c.answer;
    ASSERT_TRUE(pane.WaitUntil([&] {
      return pane.Row(7) + pane.Row(8) == typed;
    })) << pane.ScreenText();
    pane.Keys(kHome);
    ASSERT_TRUE(pane.WaitUntil([&] {
      return pane.Cursor() == std::pair{7, 7};
    })) << pane.ScreenText()
        << "cursor " << pane.Cursor().first;
    pane.Keys("C-c");
    ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
        << pane.ScreenText();
    std::vector<std::string> shown = c.rows;
    shown.push_back("Hit any key to return to system");
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(pane.Row(7 + static_cast<int>(i)), shown[i])
          << pane.ScreenText();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    pane.Keys("x");
    ASSERT_TRUE(pane.WaitForText("[exit 130]")) << pane.ScreenText();
    EXPECT_EQ(pane.Row(7), c.rows[0]) << pane.ScreenText();
    EXPECT_TRUE(pane.SettingsKept());
  }
}

TEST_F(WindowsConsole, AnErrorAwaitsOneKeyAndDiscardsKeysTypedAhead) {
  TmuxPane pane(ProgramPane());
  // Any answer but n asks for a file.
  ASSERT_TRUE(TypeAtFirstPrompt(pane, "y"));
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForText("2-column format:")) << pane.ScreenText();
  // The name and, right behind it, keys typed before the key prompt shows:
  // they must not end the wait.
  pane.Text("MISSING.DAT");
  pane.Keys("Enter x y z");
  ASSERT_TRUE(pane.WaitForText("Hit any key to return to system"))
      << pane.ScreenText();
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  EXPECT_EQ(pane.Screen(),
            std::string(kScreenBanner) +
                "Read data from a file (Y/n)? y\n"
                "Filename containing x-y data in 2-column format: "
                "MISSING.DAT\n"
                "\n"
                "File not found in module KORVAT   at address 1C4F:06CF\n"
                "\n"
                "Hit any key to return to system\n");
  pane.Keys("q");
  ASSERT_TRUE(pane.WaitForText("[exit 53]")) << pane.ScreenText();
  EXPECT_TRUE(pane.SettingsKept());
}

}  // namespace
}  // namespace korvat
