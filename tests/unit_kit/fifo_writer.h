// A late writer of a FIFO, for the tests of a reader that waits for one.
#ifndef KORVAT_TESTS_UNIT_KIT_FIFO_WRITER_H_
#define KORVAT_TESTS_UNIT_KIT_FIFO_WRITER_H_

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace korvat::unit_kit {

// A writer that comes to the FIFO `path` only after `delay`, writes `bytes`
// and closes it; joined when it goes out of scope. It opens without waiting,
// again until a reader is there (at most ten seconds), so that a reader
// that gave up early leaves no writer hanging. POSIX only.
class LateFifoWriter {
 public:
  LateFifoWriter(std::string path, std::string bytes,
                 std::chrono::milliseconds delay)
      : thread_([path = std::move(path), bytes = std::move(bytes), delay] {
          std::this_thread::sleep_for(delay);
          auto until =
              std::chrono::steady_clock::now() + std::chrono::seconds(10);
          int fd = -1;
          while (fd < 0 && std::chrono::steady_clock::now() < until) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
          }
          if (fd < 0) return;
          (void)!write(fd, bytes.data(), bytes.size());
          close(fd);
        }) {}
  ~LateFifoWriter() { thread_.join(); }
  LateFifoWriter(const LateFifoWriter&) = delete;
  LateFifoWriter& operator=(const LateFifoWriter&) = delete;

 private:
  std::thread thread_;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_FIFO_WRITER_H_
