// Redirected input: bytes in order, the end, and the offset given back.
#include "console/terminal/redirected_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat {
namespace {

// The file `input` in `folder` holding `bytes`, opened for reading.
int OpenInput(const unit_kit::TemporaryDirectory& folder,
              std::string_view bytes) {
  folder.WriteFile("input", bytes);
  return open((folder / "input").c_str(), O_RDONLY | O_CLOEXEC);
}

TEST(RedirectedInput, BytesInOrderThenTheEnd) {
  std::string text(10000, 'x');
  text[0] = '\0';
  text[9999] = '\xff';
  unit_kit::TemporaryDirectory folder;
  int fd = OpenInput(folder, text);
  ASSERT_GE(fd, 0);
  RedirectedInput input(fd);
  std::string read;
  for (int byte; (byte = input.NextByte()) >= 0;)
    read.push_back(static_cast<char>(byte));
  EXPECT_EQ(read, text);
  EXPECT_EQ(input.NextByte(), -1);
  close(fd);
}

// The offset stands just after the last byte used, and after the LF of a
// CR LF whose CR was the last: the next reader starts at the next line,
// also where that LF is the first byte beyond the block read ahead.
TEST(RedirectedInput, RegularFileOffsetJustAfterTheLastLineUsed) {
  const std::string block(4095, 'x');
  struct Case {
    std::string text;
    size_t taken;  // bytes taken by NextByte
    off_t offset;
  } cases[] = {
      {"n\r\nthe rest", 2, 3},
      {"n\rthe rest", 2, 2},
      {"n\r\r\nthe rest", 2, 2},
      {"n\r\nthe rest", 1, 1},
      {"n\r", 2, 2},
      {block + "\r\nthe rest", 4096, 4097},
      {block + "\rthe rest", 4096, 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 8) + " " + std::to_string(c.taken));
    unit_kit::TemporaryDirectory folder;
    int fd = OpenInput(folder, c.text);
    ASSERT_GE(fd, 0);
    RedirectedInput input(fd);
    for (size_t i = 0; i < c.taken; ++i) {
      EXPECT_EQ(input.NextByte(), static_cast<uint8_t>(c.text[i]));
    }
    input.GiveBackUnusedBytes();
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.offset);
    input.GiveBackUnusedBytes();  // once only
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), c.offset);
    close(fd);
  }
}

TEST(RedirectedInput, PipeIsLeftAsItIs) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  // With no writer left, reading past "ab" reports the end instead of blocking.
  close(fds[1]);
  RedirectedInput input(fds[0]);
  EXPECT_EQ(input.NextByte(), 'a');
  input.GiveBackUnusedBytes();  // a pipe cannot go back; nothing breaks
  // The 'b' read ahead was dropped and cannot be read again.
  EXPECT_EQ(input.NextByte(), -1);
  close(fds[0]);
}

}  // namespace
}  // namespace korvat
