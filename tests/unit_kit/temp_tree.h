#ifndef KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
#define KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::test_support {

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

}  // namespace korvat::test_support

#endif  // KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
