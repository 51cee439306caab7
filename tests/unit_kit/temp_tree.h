// A test fixture inside a temporary folder, and a late writer of a FIFO.
#ifndef KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
#define KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::unit_kit {

// A writer that comes to the FIFO `path` only after `delay`, writes `bytes`
// and closes it; joined when it goes out of scope. It opens without waiting,
// again until a reader is there (at most ten seconds), so that a reader
// that gave up early leaves no writer hanging.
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

// A temporary folder of its own for each test of a fixture, with the
// working directory inside it; the working directory comes back and the
// folder goes at the end. The folder's own name is a valid short name
// ("kdf" and six characters render as KDFXXXXX.X).
class TempTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_directory_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(saved_directory_, 0);
    folder_.emplace("/tmp/kdfXXXXXX");
    root_ = folder_->path();
    ChangeDirectory("");
  }

  void TearDown() override {
    if (saved_directory_ >= 0) {
      EXPECT_EQ(fchdir(saved_directory_), 0);
      close(saved_directory_);
    }
    folder_.reset();
  }

  // The host path of `relative` inside the folder.
  std::string Path(std::string_view relative) const {
    return *folder_ / relative;
  }

  // Writes `bytes` to the file `relative`, making its folders first.
  void WriteFile(std::string_view relative, std::string_view bytes) {
    folder_->WriteFile(relative, bytes);
  }

  void MakeFolder(std::string_view relative) { folder_->MakeFolder(relative); }

  void ChangeDirectory(std::string_view relative) {
    ASSERT_EQ(chdir(Path(relative).c_str()), 0) << relative;
  }

  std::string root_;

 private:
  std::optional<TemporaryDirectory> folder_;
  int saved_directory_ = -1;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
