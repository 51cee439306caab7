// Tests of the terminal's replies told from the keys around them.
#include "console/terminal/terminal_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

constexpr uint8_t kAll = 0x0F;

DecodedReply Decode(const std::string& bytes, uint8_t asked = kAll,
                    bool more = true) {
  return DecodeReply(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      more, asked);
}

TEST(TerminalReply, WholeRepliesWithTheirNumbers) {
  struct Case {
    std::string bytes;
    TerminalQuestion kind;
    int first;
    int second;
  } cases[] = {
      {"\x1b[12;40R", TerminalQuestion::kCursorPosition, 12, 40},
      {"\x1b[1;1R", TerminalQuestion::kCursorPosition, 1, 1},
      {"\x1b[?1;2c", TerminalQuestion::kDeviceAttributes, 0, 0},
      {"\x1b[?64;1;2;6;9;15;18;21;22c", TerminalQuestion::kDeviceAttributes, 0,
       0},
      {"\x1bP1$r2 q\x1b\\", TerminalQuestion::kCursorShape, 2, 0},
      {"\x1bP0$r4 q\x1b\\", TerminalQuestion::kCursorShape, 4, 0},
      {"\x1bP0$r\x1b\\", TerminalQuestion::kCursorShape, -1, 0},
      {"\x1bP>|XTerm(379)\x1b\\", TerminalQuestion::kTerminalName, 1, 0},
      {"\x1bP>|tmux 3.3a\x1b\\", TerminalQuestion::kTerminalName, 0, 0},
  };
  for (const Case& c : cases) {
    // A key after the reply is not part of it.
    DecodedReply reply = Decode(c.bytes + "x");
    EXPECT_EQ(reply.status, DecodedReply::Status::kWhole)
        << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(reply.kind, c.kind) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(reply.length, c.bytes.size());
    EXPECT_EQ(reply.first, c.first) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(reply.second, c.second) << ::testing::PrintToString(c.bytes);
    // Each prefix is the start of a reply while more may follow.
    for (size_t n = 1; n < c.bytes.size(); ++n) {
      EXPECT_EQ(Decode(c.bytes.substr(0, n)).status,
                DecodedReply::Status::kIncomplete)
          << ::testing::PrintToString(c.bytes.substr(0, n));
    }
  }
}

TEST(TerminalReply, KeysAndRepliesNotAskedForAreKeys) {
  constexpr uint8_t kPosition = QuestionBit(TerminalQuestion::kCursorPosition);
  constexpr uint8_t kShape = QuestionBit(TerminalQuestion::kCursorShape);
  struct Case {
    std::string bytes;
    uint8_t asked;
  } cases[] = {
      {"a", kAll},
      {"\x1b[D", kAll},       // Left
      {"\x1b[1;5D", kAll},    // Ctrl-Left
      {"\x1b[3~", kAll},      // Del
      {"\x1bOR", kAll},       // F3
      {"\x1bn", kAll},        // Alt-n
      {"\x1b[1;2R", kShape},  // Shift-F3 while no position is asked
      {"\x1bP", kPosition},   // Alt-P while no string is asked
      {"\x1bP1$r2 q\x1b\\", 0},
      {"\x1b[?1;2c", kPosition},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes, c.asked).status, DecodedReply::Status::kNone)
        << ::testing::PrintToString(c.bytes);
  }
  // A reply cut short is no reply once nothing more may come.
  EXPECT_EQ(Decode("\x1b[12;4", kAll, false).status,
            DecodedReply::Status::kNone);
  EXPECT_EQ(Decode("\x1bP1$r2 q", kAll, false).status,
            DecodedReply::Status::kNone);
  // A string longer than any reply is not awaited to its end.
  EXPECT_EQ(Decode("\x1bP>|" + std::string(kMaxReplyLength, 'x')).status,
            DecodedReply::Status::kNone);
}

}  // namespace
}  // namespace korvat
