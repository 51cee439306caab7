// The output channel: texts of every size arrive whole and in order.
#include "console/terminal/out_channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

namespace korvat {
namespace {

std::string FileText(FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;)
    text.push_back(static_cast<char>(c));
  return text;
}

TEST(OutChannel, TextsOfEverySizeArriveWholeAndInOrder) {
  // Short texts are copied in place, longer ones and those that do not fit
  // the rest of the buffer go another way: pieces of 0 to 40 bytes, single
  // characters and texts longer than the buffer, across many buffer ends.
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  OutChannel channel(fileno(file));
  std::mt19937 random(7);
  std::string sent;
  for (int i = 0; i < 5000; ++i) {
    auto kind = static_cast<uint32_t>(random() % 50);
    std::string piece;
    if (kind == 0) {
      piece.resize(4096 + random() % 5000);
    } else {
      piece.resize(random() % 41);
    }
    for (char& c : piece) c = static_cast<char>('a' + random() % 26);
    if (kind == 1) {
      channel.Put('#');
      sent += '#';
    }
    channel.Write(piece);
    sent += piece;
  }
  channel.Flush();
  EXPECT_EQ(FileText(file), sent);
  std::fclose(file);
}

}  // namespace
}  // namespace korvat
