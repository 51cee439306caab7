// A test fixture inside a temporary folder, the working directory there.
#ifndef KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
#define KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tests/unit_kit/temporary_directory.h"

namespace korvat::unit_kit {

// A temporary folder of its own for each test of a fixture, with the
// working directory inside it; the working directory comes back and the
// folder goes at the end. The folder's own name is a valid short name
// ("kdf" and six characters render as KDFXXXXX.X); on Windows, where it is
// a long name, the system gives it a short name of its own. Built on
// std::filesystem, for every host.
class TempTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::error_code error;
    saved_directory_ = std::filesystem::current_path(error);
    ASSERT_FALSE(error) << error.message();
    folder_.emplace("kdf", 6);
    root_ = folder_->path();
    ChangeDirectory("");
  }

  void TearDown() override {
    if (!saved_directory_.empty()) {
      std::error_code error;
      std::filesystem::current_path(saved_directory_, error);
      EXPECT_FALSE(error) << error.message();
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
    std::error_code error;
    std::filesystem::current_path(Path(relative), error);
    ASSERT_FALSE(error) << relative << ": " << error.message();
  }

  std::string root_;

 private:
  std::optional<TemporaryDirectory> folder_;
  std::filesystem::path saved_directory_;
};

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_TEMP_TREE_H_
