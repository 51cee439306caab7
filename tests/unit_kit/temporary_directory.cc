// The tests' temporary folder: made fresh, written to, removed whole.
#include "tests/unit_kit/temporary_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace korvat::unit_kit {

TemporaryDirectory::TemporaryDirectory(const char* name_template)
    : path_(name_template) {
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("mkdtemp");
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Folders that a test made unreadable get their permissions back first,
  // or what is in them could not be removed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied,
           ignored)) {
    if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0755);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TemporaryDirectory::operator/(std::string_view name) const {
  return name.empty() ? path_ : path_ + "/" + std::string(name);
}

void TemporaryDirectory::WriteFile(std::string_view name,
                                   std::string_view bytes) const {
  std::filesystem::path path = *this / name;
  std::filesystem::create_directories(path.parent_path());
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error("cannot create " + path.string());
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      close(fd);
      throw std::runtime_error("cannot write " + path.string());
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void TemporaryDirectory::MakeFolder(std::string_view name) const {
  std::filesystem::create_directories(*this / name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace korvat::unit_kit
