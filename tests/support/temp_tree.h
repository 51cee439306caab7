#ifndef KORVAT_TESTS_SUPPORT_TEMP_TREE_H_
#define KORVAT_TESTS_SUPPORT_TEMP_TREE_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace korvat {

// A folder of its own under /tmp for the tests of one fixture, with the
// working directory inside it; the working directory comes back and the
// folder goes at the end. The folder's own name is a valid short name
// ("kdf" and six characters render as KDFXXXXX.X).
class TempTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_directory_ = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(saved_directory_, 0);
    char name[] = "/tmp/kdfXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ChangeDirectory("");
  }

  void TearDown() override {
    if (saved_directory_ >= 0) {
      EXPECT_EQ(fchdir(saved_directory_), 0);
      close(saved_directory_);
    }
    std::error_code ignored;
    // Folders made unreadable by a test get their permissions back first.
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             root_, std::filesystem::directory_options::skip_permission_denied,
             ignored)) {
      if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0755);
    }
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }

  // The host path of `relative` inside the folder.
  std::string Path(std::string_view relative) const {
    return relative.empty() ? root_ : root_ + "/" + std::string(relative);
  }

  // Writes `bytes` to the file `relative`, making its folders first.
  void WriteFile(std::string_view relative, std::string_view bytes) {
    std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  void MakeFolder(std::string_view relative) {
    std::filesystem::create_directories(Path(relative));
  }

  void ChangeDirectory(std::string_view relative) {
    ASSERT_EQ(chdir(Path(relative).c_str()), 0) << relative;
  }

  std::string root_;

 private:
  int saved_directory_ = -1;
};

}  // namespace korvat

#endif  // KORVAT_TESTS_SUPPORT_TEMP_TREE_H_
