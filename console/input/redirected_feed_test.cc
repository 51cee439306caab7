// FeedRedirectedBytes, which enters runs of redirected characters a group
// at a time, against the editor's own rules: every byte through
// ActionOfRedirectedByte and Feed, the screen shown after each one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/input/echo.h"
#include "console/input/line_editor.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"

namespace korvat {
namespace {

constexpr uint8_t kBeep = 7;
constexpr char kKeyLineFlip = '#';  // stands for a flip in the shown bytes

// What a redirected run shows while its lines are edited, and how each
// line ends. The echo and the beeps share one stream, in the order in which
// the editor's screen sends them: beeps, key-line flips, the echo, then the
// beeps that came after the change.
struct Shown {
  std::string bytes;
  std::vector<std::string> lines;  // each line as accepted, broken or cut
  std::vector<size_t> ends;        // the offset just after each line
  std::vector<size_t> cursors;
  std::vector<LineEditor::State> states;
  int key_line_flips = 0;      // without an echo nothing shows them
  size_t lone_line_feeds = 0;  // the LFs fed with no CR right before them
};

::testing::AssertionResult SameShown(const Shown& fast, const Shown& rules) {
  if (fast.bytes != rules.bytes) {
    return ::testing::AssertionFailure()
           << "shown " << ::testing::PrintToString(fast.bytes) << " against "
           << ::testing::PrintToString(rules.bytes);
  }
  if (fast.lines != rules.lines || fast.ends != rules.ends ||
      fast.cursors != rules.cursors || fast.states != rules.states ||
      fast.key_line_flips != rules.key_line_flips ||
      fast.lone_line_feeds != rules.lone_line_feeds) {
    return ::testing::AssertionFailure()
           << "lines " << ::testing::PrintToString(fast.lines) << " against "
           << ::testing::PrintToString(rules.lines) << ", ends "
           << ::testing::PrintToString(fast.ends) << " against "
           << ::testing::PrintToString(rules.ends) << ", lone line feeds "
           << fast.lone_line_feeds << " against " << rules.lone_line_feeds;
  }
  return ::testing::AssertionSuccess();
}

class ShowingScreen {
 public:
  explicit ShowingScreen(bool echo) : echo_(echo) {}

  void Show(LineEditor& editor, Shown& shown) {
    ScreenUpdate update = editor.TakeUpdate();
    shown.bytes.append(static_cast<size_t>(update.beeps),
                       static_cast<char>(kBeep));
    shown.key_line_flips += update.key_line_flips;
    if (!echo_) {
      shown.bytes.append(static_cast<size_t>(update.beeps_after_change),
                         static_cast<char>(kBeep));
      return;
    }
    shown.bytes.append(static_cast<size_t>(update.key_line_flips),
                       kKeyLineFlip);
    renderer_.Show(editor.line(), editor.cursor(), update, screen_);
    shown.bytes += sink_.Take();
    shown.bytes.append(static_cast<size_t>(update.beeps_after_change),
                       static_cast<char>(kBeep));
  }

 private:
  bool echo_;
  EchoRenderer renderer_{3, 80};  // after a prompt of three characters
  StringSink sink_;
  VtScreen screen_{sink_, VtDialect{}};
};

void EndLine(const LineEditor& editor, size_t end, Shown& shown) {
  shown.lines.emplace_back(editor.line());
  shown.ends.push_back(end);
  shown.cursors.push_back(editor.cursor());
  shown.states.push_back(editor.state());
}

// The editor's rules: one byte at a time, the screen shown after each.
Shown ByteByByte(const std::string& input, bool echo) {
  Shown shown;
  size_t at = 0;
  bool broken = false;
  while (!broken && at < input.size()) {
    LineEditor editor;
    ShowingScreen screen(echo);
    while (editor.state() == LineEditor::State::kEditing && at < input.size()) {
      if (input[at] == '\n' && (at == 0 || input[at - 1] != '\r')) {
        ++shown.lone_line_feeds;
      }
      std::optional<EditInput> action =
          ActionOfRedirectedByte(static_cast<uint8_t>(input[at++]));
      if (action) editor.Feed(*action, true);
      screen.Show(editor, shown);
    }
    if (editor.state() == LineEditor::State::kEditing) {
      editor.FinishAtEnd();  // the input ended inside the line
      screen.Show(editor, shown);
    }
    broken = editor.state() == LineEditor::State::kBroken;
    EndLine(editor, at, shown);
  }
  return shown;
}

// The fast path as the line reader drives it: the input comes in blocks of
// the sizes in `blocks` (the last one repeated), the screen is shown after
// every call, and one feed goes on from line to line.
Shown InRuns(const std::string& input, const std::vector<size_t>& blocks,
             FeedExtent extent) {
  bool echo = extent == FeedExtent::kOneChange;
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  Shown shown;
  RedirectedFeed feed;
  size_t at = 0;
  size_t block_end = 0;
  size_t next_block = 0;
  bool broken = false;
  while (!broken && at < input.size()) {
    LineEditor editor;
    ShowingScreen screen(echo);
    while (editor.state() == LineEditor::State::kEditing) {
      screen.Show(editor, shown);
      if (at == block_end) {
        if (at == input.size()) break;
        block_end = std::min(input.size(), at + blocks[next_block]);
        next_block = std::min(next_block + 1, blocks.size() - 1);
      }
      size_t taken = FeedRedirectedBytes(
          feed, editor, std::span<const uint8_t>(bytes + at, block_end - at),
          extent);
      EXPECT_GT(taken, 0u);
      if (taken == 0) return shown;
      at += taken;
    }
    if (editor.state() == LineEditor::State::kEditing) editor.FinishAtEnd();
    screen.Show(editor, shown);
    broken = editor.state() == LineEditor::State::kBroken;
    EndLine(editor, at, shown);
  }
  shown.lone_line_feeds = feed.lone_line_feeds;
  return shown;
}

// Random redirected input: lines of every length, most of them ordinary
// characters, with every control byte, byte 0, 10, 13, 254 and 255 among
// them, runs longer than a group and than a line, tabs and Right at the end
// of long lines. The break (byte 3) is rare, as it ends the input.
std::string RandomInput(std::mt19937& random) {
  auto below = [&random](uint32_t n) {
    return static_cast<uint32_t>(random() % n);
  };
  std::string input;
  uint32_t lines = 1 + below(6);
  for (uint32_t line = 0; line < lines; ++line) {
    uint32_t length = below(4) == 0 ? 200 + below(120) : below(40);
    for (uint32_t i = 0; i < length; ++i) {
      uint32_t kind = below(100);
      if (kind < 60) {
        input.push_back(static_cast<char>(32 + below(95)));
      } else if (kind < 70) {
        input.append(below(24), ' ');
      } else if (kind < 82) {
        uint8_t control = static_cast<uint8_t>(below(32));
        if (control == 3 && below(8) != 0) control = 'c';
        input.push_back(static_cast<char>(control));
      } else if (kind < 86) {
        input.push_back('\n');
      } else if (kind < 89) {
        input.push_back('\0');
      } else if (kind < 92) {
        input.push_back(static_cast<char>(below(2) ? 254 : 255));
      } else if (kind < 96) {
        input.push_back(static_cast<char>(128 + below(128)));
      } else {
        // Near a full line: Tab, Right at the end, or a run to the limit.
        const char near_end[] = {9, 28, 14, 18};
        input.push_back(near_end[below(4)]);
      }
    }
    if (below(10) != 0) input += below(2) ? "\r\n" : "\r";
  }
  return input;
}

std::vector<size_t> RandomBlocks(std::mt19937& random) {
  std::vector<size_t> blocks;
  for (int i = 0; i < 8; ++i) {
    uint32_t kind = static_cast<uint32_t>(random() % 4);
    blocks.push_back(kind == 0   ? 1 + random() % 3
                     : kind == 1 ? 1 + random() % 40
                                 : 4096);
  }
  return blocks;
}

std::string Escaped(const std::string& bytes) {
  std::string text;
  for (char byte : bytes) {
    auto c = static_cast<unsigned char>(byte);
    if (c >= 32 && c < 127 && c != '\\') {
      text.push_back(byte);
    } else {
      text += '\\';
      text += std::to_string(c);
      text += ';';
    }
  }
  return text;
}

TEST(RedirectedFeed, SameAsByteByByteOverRandomLines) {
  std::mt19937 random(15);
  for (int round = 0; round < 4000; ++round) {
    std::string input = RandomInput(random);
    std::vector<size_t> blocks = RandomBlocks(random);
    Shown echoed = ByteByByte(input, true);
    ASSERT_TRUE(
        SameShown(InRuns(input, blocks, FeedExtent::kOneChange), echoed))
        << "round " << round << ": " << Escaped(input);
    Shown unechoed = ByteByByte(input, false);
    ASSERT_TRUE(
        SameShown(InRuns(input, blocks, FeedExtent::kWholeLine), unechoed))
        << "round " << round << ": " << Escaped(input);
  }
}

TEST(RedirectedFeed, GroupsOfSixteenAndTheLimit) {
  struct Case {
    std::string input;
    std::string line;
    int beeps;
  };
  const std::string full(kMaxLineLength, 'a');
  // The characters of the whole groups that fit in the longest line, and
  // the room left after them, less than a group.
  const size_t grouped = kMaxLineLength / kPendingGroupSize * kPendingGroupSize;
  const size_t room = kMaxLineLength - grouped;
  // A Tab from the last multiple of 8 within the longest line passes it.
  const size_t last_stop = kMaxLineLength / 8 * 8;
  const Case cases[] = {
      // After the whole groups, `room` characters are pending; the next
      // characters fill the group, which would pass the longest line and is
      // refused whole; the rest are a group that fills the room.
      {std::string(grouped + room, 'a') + std::string(kPendingGroupSize, 'b') +
           "\r",
       std::string(grouped, 'a') + std::string(room, 'b'), 1},
      // A byte 10 inside a run leaves the group whole: one group more than
      // fit, the last one refused.
      {std::string(100, 'a') + "\n" +
           std::string(grouped + kPendingGroupSize - 100, 'a') + "\r",
       std::string(grouped, 'a'), 1},
      // Byte 0 enters 254 as a member of the group.
      {std::string("ab") + '\0' + "c\r",
       "ab\xfe"
       "c",
       0},
      // A tab from the last stop would pass the longest line: refused;
      // Right at the end adds one blank, but not to a full line.
      {std::string(last_stop, 'a') + "\t\x1c\r",
       std::string(last_stop, 'a') + (last_stop < kMaxLineLength ? " " : ""),
       last_stop < kMaxLineLength ? 1 : 2},
      {full + "\x1c\r", full, 1},
  };
  for (const Case& c : cases) {
    for (FeedExtent extent : {FeedExtent::kOneChange, FeedExtent::kWholeLine}) {
      Shown shown = InRuns(c.input, {4096}, extent);
      ASSERT_EQ(shown.lines.size(), 1u);
      EXPECT_EQ(shown.lines[0], c.line) << Escaped(c.input);
      EXPECT_EQ(std::count(shown.bytes.begin(), shown.bytes.end(), kBeep),
                c.beeps)
          << Escaped(c.input);
      EXPECT_EQ(shown.states[0], LineEditor::State::kAccepted);
    }
  }
}

}  // namespace
}  // namespace korvat
