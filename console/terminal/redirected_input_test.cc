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

TEST(RedirectedInput, RegularFileOffsetJustAfterTheLastByteUsed) {
  unit_kit::TemporaryDirectory folder;
  int fd = OpenInput(folder, "n\r\nthe rest");
  ASSERT_GE(fd, 0);
  RedirectedInput input(fd);
  EXPECT_EQ(input.NextByte(), 'n');
  EXPECT_EQ(input.NextByte(), '\r');
  input.GiveBackUnusedBytes();
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
  input.GiveBackUnusedBytes();  // once only
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
  close(fd);
}

TEST(RedirectedInput, PipeIsLeftAsItIs) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  close(fds[1]);
  RedirectedInput input(fds[0]);
  EXPECT_EQ(input.NextByte(), 'a');
  input.GiveBackUnusedBytes();  // a pipe cannot go back; nothing breaks
  EXPECT_EQ(input.NextByte(), -1);
  close(fds[0]);
}

}  // namespace
}  // namespace korvat
