/*
 * Checks, through real file descriptors, that buffered reading loses no bytes and that unused
 * bytes go back to a regular file but not to a pipe.
 */
#include "console/redirected_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace korvat {
namespace {

TEST(RedirectedInput, BytesInOrderThenTheEnd) {
  FILE* file = std::tmpfile();
  std::string text(10000, 'x');
  // As the last byte, 0xff must arrive as 255; sign-extended to -1 it would end the loop one byte
  // short.
  text[0] = '\0';
  text[9999] = '\xff';
  std::fwrite(text.data(), 1, text.size(), file);
  std::fflush(file);
  std::rewind(file);
  RedirectedInput input(fileno(file));
  std::string read;
  for (int byte; (byte = input.NextByte()) >= 0;)
    read.push_back(static_cast<char>(byte));
  EXPECT_EQ(read, text);
  EXPECT_EQ(input.NextByte(), -1);
  std::fclose(file);
}

TEST(RedirectedInput, RegularFileOffsetJustAfterTheLastByteUsed) {
  FILE* file = std::tmpfile();
  std::fputs("n\r\nthe rest", file);
  std::fflush(file);
  std::rewind(file);
  int fd = fileno(file);
  RedirectedInput input(fd);
  EXPECT_EQ(input.NextByte(), 'n');
  EXPECT_EQ(input.NextByte(), '\r');
  // If one read took all 11 bytes, 9 are unused, and seeking back 9 leaves offset 2.
  input.GiveBackUnusedBytes();
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
  input.GiveBackUnusedBytes();  // once only
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 2);
  std::fclose(file);
}

TEST(RedirectedInput, PipeIsLeftAsItIs) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "ab", 2), 2);
  // With no writer left, the last NextByte meets the end instead of blocking.
  close(fds[1]);
  RedirectedInput input(fds[0]);
  EXPECT_EQ(input.NextByte(), 'a');
  input.GiveBackUnusedBytes();  // a pipe cannot go back; nothing breaks
  EXPECT_EQ(input.NextByte(), -1);
  close(fds[0]);
}

}  // namespace
}  // namespace korvat
