// The one temporary folder of the tests: made fresh, removed with
// everything in it when the object goes.
#ifndef KORVAT_TESTS_UNIT_KIT_TEMPORARY_DIRECTORY_H_
#define KORVAT_TESTS_UNIT_KIT_TEMPORARY_DIRECTORY_H_

#include <string>
#include <string_view>

namespace korvat::unit_kit {

// A folder named `stem` and `random` random letters and digits, under the
// system's temporary folder (temporary_root_host.h). The default name, 8
// characters, is one that a program with 8.3 file names can be given
// whole. Built on std::filesystem, for every host.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view stem = "kf", int random = 6);
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& path() const { return path_; }
  // The full name of `name` inside the directory; `name` may hold folders,
  // separated by slashes on every host.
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
