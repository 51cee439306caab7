// The one temporary folder of the tests: made fresh, removed with
// everything in it when the object goes.
#ifndef KORVAT_TESTS_UNIT_KIT_TEMPORARY_DIRECTORY_H_
#define KORVAT_TESTS_UNIT_KIT_TEMPORARY_DIRECTORY_H_

#include <string>
#include <string_view>

namespace korvat::unit_kit {

// The default name, 8 characters under /tmp, is one that a program with
// 8.3 file names can be given whole.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const char* name_template = "/tmp/kfXXXXXX");
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The full name of `name` inside the directory; `name` may hold folders.
  std::string operator/(std::string_view name) const;
  // Writes `bytes` to the file `name`, making its folders first.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  void MakeFolder(std::string_view name) const;

 private:
  std::string path_;
};

// Every byte of the file `path`; empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace korvat::unit_kit

#endif  // KORVAT_TESTS_UNIT_KIT_TEMPORARY_DIRECTORY_H_
