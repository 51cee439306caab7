// The key reader on a pipe standing in for the keyboard: keys from blocks
// of bytes, sequences in parts, and no byte taken beyond the keys used.
#include "console/terminal/key_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace korvat {
namespace {

// A pipe standing in for the keyboard.
class KeyReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
  }
  void EndInput() {
    close(fds_[1]);
    fds_[1] = -1;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(KeyReaderTest, KeysFromABlockOfBytes) {
  KeyReader keys(fds_[0], 127, false);
  Send("a\x1b[1;5D\x7f\x1b[3~");
  EXPECT_EQ(keys.Next(), CharacterKey('a'));
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.Next(), (Key{KeyName::kLeft, 0, kCtrl}));
  EXPECT_EQ(keys.Next(), CharacterKey(8));
  EXPECT_EQ(keys.Next(), (Key{KeyName::kDelete, 0, 0}));
  EXPECT_FALSE(keys.KeyWaiting());
  EndInput();
  EXPECT_EQ(keys.Next(), std::nullopt);
  EXPECT_EQ(keys.Next(), std::nullopt);
}

TEST_F(KeyReaderTest, LoneEscAfterTheWait) {
  KeyReader keys(fds_[0], 127, false);
  Send("\x1b");
  EXPECT_EQ(keys.Next(), CharacterKey(27));
  Send(
      "\x1b"
      "x");
  EXPECT_EQ(keys.Next(), CharacterKey('x', kAlt));
}

TEST_F(KeyReaderTest, SequenceInTwoParts) {
  KeyReader keys(fds_[0], 127, false);
  Send("\x1b[1;");
  std::thread rest([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Send("5C");
  });
  EXPECT_EQ(keys.Next(), (Key{KeyName::kRight, 0, kCtrl}));
  rest.join();
}

TEST_F(KeyReaderTest, CutOffSequenceIsOneUnknownKey) {
  KeyReader keys(fds_[0], 127, false);
  Send("\x1b[1;5");
  EXPECT_EQ(keys.Next(), (Key{KeyName::kUnknown, 0, 0}));
  Send("z");
  EXPECT_EQ(keys.Next(), CharacterKey('z'));
}

TEST_F(KeyReaderTest, TakesNoByteBeyondTheKeysUsed) {
  // Keys pasted ahead of the last one used stay in the stream for whoever
  // reads it next.
  KeyReader keys(fds_[0], 127, false);
  Send("ab\x1b[1;5Dls\r");
  EXPECT_EQ(keys.Next(), CharacterKey('a'));
  EXPECT_EQ(keys.Next(), CharacterKey('b'));
  EXPECT_EQ(keys.Next(), (Key{KeyName::kLeft, 0, kCtrl}));
  char left[16] = {};
  EXPECT_EQ(read(fds_[0], left, sizeof left), 3);
  EXPECT_EQ(std::string(left), "ls\r");
}

TEST_F(KeyReaderTest, Utf8CharacterInTwoParts) {
  KeyReader keys(fds_[0], 127, true);
  Send("\xc3");
  std::thread rest([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Send("\xa9");
  });
  EXPECT_EQ(keys.Next(), CharacterKey(0xE9));
  rest.join();
  // A lead byte that nothing continues is refused alone, at once.
  Send("\xc3z\xe2\x82\xac");
  EXPECT_EQ(keys.Next(), (Key{KeyName::kUncodedCharacter, 0, 0}));
  EXPECT_EQ(keys.Next(), CharacterKey('z'));
  EXPECT_EQ(keys.Next(), (Key{KeyName::kUncodedCharacter, 0, 0}));
  EXPECT_FALSE(keys.KeyWaiting());
}

TEST_F(KeyReaderTest, KeysBeforeAnAwaitedReplyAreKeptInOrder) {
  KeyReader keys(fds_[0], 127, false);
  keys.ExpectReplies(QuestionBit(TerminalQuestion::kCursorShape) |
                     QuestionBit(TerminalQuestion::kDeviceAttributes));
  Send("a\x1b[D\x1bP1$r2 q\x1b\\b\x1b[?62;22cc");
  EXPECT_TRUE(keys.AwaitReply(TerminalQuestion::kDeviceAttributes, 5000));
  int first = 0;
  int second = 0;
  ASSERT_TRUE(keys.Reply(TerminalQuestion::kCursorShape, first, second));
  EXPECT_EQ(first, 2);
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.Next(), CharacterKey('a'));
  EXPECT_EQ(keys.Next(), (Key{KeyName::kLeft, 0, 0}));
  EXPECT_EQ(keys.Next(), CharacterKey('b'));
  // The byte after the reply stayed in the pipe until it was needed.
  EXPECT_EQ(keys.Next(), CharacterKey('c'));
  EXPECT_FALSE(keys.KeyWaiting());
}

TEST_F(KeyReaderTest, KeysKeptAtEachOfManyWaitsAreNeverLost) {
  // More waits, each with a key before its reply, than the keys kept at
  // once: each key is read, none dropped.
  KeyReader keys(fds_[0], 127, false);
  for (int i = 0; i < 600; ++i) {
    keys.ExpectReplies(QuestionBit(TerminalQuestion::kDeviceAttributes));
    Send(std::string(1, static_cast<char>('a' + i % 26)) + "\x1b[?1;2c");
    ASSERT_TRUE(keys.AwaitReply(TerminalQuestion::kDeviceAttributes, 5000))
        << i;
    ASSERT_EQ(keys.Next(), CharacterKey(static_cast<uint8_t>('a' + i % 26)))
        << i;
  }
}

TEST_F(KeyReaderTest, ALateReplyIsNoKeyAndASecondOneIsKeysAgain) {
  KeyReader keys(fds_[0], 127, false);
  keys.ExpectReplies(QuestionBit(TerminalQuestion::kCursorPosition));
  // Nothing within the time: the question stays open.
  EXPECT_FALSE(keys.AwaitReply(TerminalQuestion::kCursorPosition, 50));
  Send("x\x1b[5;9Ry\x1b[1;2R");
  EXPECT_EQ(keys.Next(), CharacterKey('x'));
  EXPECT_EQ(keys.Next(), CharacterKey('y'));
  int row = 0;
  int column = 0;
  ASSERT_TRUE(keys.Reply(TerminalQuestion::kCursorPosition, row, column));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 9);
  // Answered once: the same bytes again are Shift-F3.
  EXPECT_EQ(keys.Next(), (Key{KeyName::kFunction, 3, kShift}));
  // A question no longer awaited leaves its bytes to the keys.
  keys.ExpectReplies(QuestionBit(TerminalQuestion::kCursorShape));
  keys.StopAwaiting(QuestionBit(TerminalQuestion::kCursorShape));
  Send("\x1bPq");
  EXPECT_EQ(keys.Next(), CharacterKey('P', kAlt));
  EXPECT_EQ(keys.Next(), CharacterKey('q'));
}

}  // namespace
}  // namespace korvat
