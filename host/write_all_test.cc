// WriteAll on the POSIX host: every byte out, even where the descriptor is
// non-blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/write_all_host.h"

namespace korvat {
namespace {

// A pipe that another holder made non-blocking, read only after a while:
// the writes that find it full wait for the reader, and every byte arrives
// in order.
TEST(WriteAllTest, ANonBlockingPipeGetsEveryByte) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
  std::string sent;
  for (int i = 0; sent.size() < (1 << 20); ++i) sent += std::to_string(i);
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char block[4096];
    ssize_t got;
    while ((got = read(ends[0], block, sizeof block)) > 0) {
      received.append(block, static_cast<size_t>(got));
    }
  });
  WriteAll(ends[1], sent);
  close(ends[1]);
  reader.join();
  close(ends[0]);
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
}

}  // namespace
}  // namespace korvat
