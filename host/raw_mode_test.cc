// Raw mode on a pseudo-terminal: each user's mode, the settings given back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "host/raw_mode_host.h"
#include "tests/unit_kit/pseudo_terminal.h"

namespace korvat {
namespace {

// A pseudo-terminal: the test types on the master, the code under test
// holds the slave.
class RawModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL();
    std::string slave;
    master_ = unit_kit::OpenPseudoTerminal(slave);
    ASSERT_GE(master_, 0);
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    slave_ = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave_, 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  // Runs even when SetUp stopped early, so a descriptor still at -1 was never opened and is passed
  // over.
  void TearDown() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  termios Now() const {
    // Zeroed first, because a failed EXPECT does not stop the function and the settings are
    // returned all the same.
    termios settings{};
    EXPECT_EQ(tcgetattr(slave_, &settings), 0);
    return settings;
  }

  int master_ = -1;
  int slave_ = -1;
  // The settings that Leave must bring back; a test that changes the terminal first reads them
  // anew.
  termios before_{};
};

TEST(RawModeStream, NoTerminalIsLeftAlone) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  RawMode mode;
  // A pipe fails isatty, so Keep keeps nothing and Switch answers kNoTerminal, not kRefused, which
  // is for a terminal whose settings cannot be read or set.
  EXPECT_EQ(mode.Switch(fds[0], {}), RawSwitch::kNoTerminal);
  EXPECT_FALSE(mode.kept());
  EXPECT_FALSE(mode.on());
  EXPECT_EQ(mode.EraseCharacter(), 0);
  EXPECT_FALSE(mode.TranslatesEnter());
  mode.Leave();  // nothing to give back
  close(fds[0]);
  close(fds[1]);
}

// What each user's options turn off, and what they leave as it was.
struct OptionsCase {
  const char* user;
  RawModeOptions options;
  // In each case input_off and input_kept together hold the nine input flags that the test turns
  // on: the key prompt clears two and leaves seven, the data file clears all nine.
  tcflag_t input_off;
  tcflag_t input_kept;
  // The key prompt's case leaves ECHONL out, since Enter clears that flag only with
  // `untranslated`.
  tcflag_t local_off;
};

TEST_F(RawModeTest, EachUserGetsItsOwnModeAndLeaveGivesAllBack) {
  // Turn on what the modes may turn off, so that every flag is seen to go.
  termios all = before_;
  all.c_iflag |=
      ICRNL | IXON | IXOFF | INLCR | IGNCR | ISTRIP | BRKINT | IGNBRK | PARMRK;
  all.c_lflag |= ICANON | ECHO | ECHONL | ISIG | IEXTEN;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &all), 0);
  // Read back, not copied from `all`: tcsetattr succeeds even if it could make only some of the
  // changes.
  before_ = Now();

  const OptionsCase cases[] = {
      {"key prompt",
       {},
       ICRNL | IXON,
       IXOFF | INLCR | IGNCR | ISTRIP | BRKINT | IGNBRK | PARMRK,
       ICANON | ECHO | ISIG | IEXTEN},
      {"line editor",
       {.untranslated = true},
       ICRNL | IXON | IXOFF | INLCR | IGNCR | ISTRIP | BRKINT,
       IGNBRK | PARMRK,
       ICANON | ECHO | ECHONL | ISIG | IEXTEN},
      {"data file",
       {.untranslated = true, .break_as_nul = true},
       ICRNL | IXON | IXOFF | INLCR | IGNCR | ISTRIP | BRKINT | IGNBRK | PARMRK,
       0,
       ICANON | ECHO | ECHONL | ISIG | IEXTEN},
  };
  // The cases share one terminal, so each relies on the Leave of the one before to start again
  // from before_.
  for (const OptionsCase& c : cases) {
    RawMode mode;
    ASSERT_EQ(mode.Switch(slave_, c.options), RawSwitch::kSwitched) << c.user;
    EXPECT_TRUE(mode.on()) << c.user;
    termios raw = Now();
    EXPECT_EQ(raw.c_iflag & c.input_off, 0u) << c.user;
    EXPECT_EQ(raw.c_iflag & c.input_kept, c.input_kept) << c.user;
    EXPECT_EQ(raw.c_lflag & c.local_off, 0u) << c.user;
    EXPECT_EQ(raw.c_cc[VMIN], 1) << c.user;
    EXPECT_EQ(raw.c_cc[VTIME], 0) << c.user;
    // A second switch while on changes nothing.
    EXPECT_EQ(mode.Enter(c.options), RawSwitch::kSwitched) << c.user;

    mode.Leave();
    EXPECT_FALSE(mode.on()) << c.user;
    termios after = Now();
    EXPECT_EQ(after.c_iflag, before_.c_iflag) << c.user;
    EXPECT_EQ(after.c_lflag, before_.c_lflag) << c.user;
    EXPECT_EQ(after.c_oflag, before_.c_oflag) << c.user;
    // The control characters count too, as Enter overwrites VMIN and VTIME in them.
    EXPECT_EQ(std::memcmp(after.c_cc, before_.c_cc, sizeof after.c_cc), 0)
        << c.user;
  }
}

TEST_F(RawModeTest, KeptSettingsAndTheInputQueue) {
  termios settings = before_;
  settings.c_cc[VERASE] = 8;
  settings.c_iflag |= ICRNL;
  ASSERT_EQ(tcsetattr(slave_, TCSANOW, &settings), 0);
  RawMode mode;
  ASSERT_TRUE(mode.Keep(slave_));
  // Answered from the settings that Keep copied, so Enter clearing ICRNL on the terminal later
  // does not alter them.
  EXPECT_EQ(mode.EraseCharacter(), 8);
  EXPECT_TRUE(mode.TranslatesEnter());
  ASSERT_EQ(mode.Enter({.untranslated = true}), RawSwitch::kSwitched);

  // No line end follows: with ICANON off the bytes can be read, and counted, without one.
  ASSERT_EQ(write(master_, "abc", 3), 3);
  // The bytes may take a moment to reach the slave's queue; the deadline turns a loss into a
  // failed check instead of an endless loop.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (mode.QueuedBytes() < 3 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(mode.QueuedBytes(), 3u);
  DiscardTypedInput(slave_);
  EXPECT_EQ(mode.QueuedBytes(), 0u);
  mode.Leave();
}

}  // namespace
}  // namespace korvat
