// The tests' temporary folder: made fresh, written to, removed whole.
#include "tests/unit_kit/temporary_directory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "tests/unit_kit/temporary_root_host.h"

namespace korvat::unit_kit {
namespace {

namespace fs = std::filesystem;

// Lower case only: a name that differs from another only in case is the
// same name on Windows.
constexpr std::string_view kNameCharacters =
    "abcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

TemporaryDirectory::TemporaryDirectory(std::string_view stem, int random) {
  std::random_device seed;
  std::mt19937 generator(seed());
  std::uniform_int_distribution<size_t> pick(0, kNameCharacters.size() - 1);
  const fs::path root = TemporaryRoot();
  // A new folder, not one that is there already (create_directory makes it
  // or says that it was there), as mkdtemp would.
  for (int tries = 0; tries < 100; ++tries) {
    std::string name(stem);
    for (int i = 0; i < random; ++i) name += kNameCharacters[pick(generator)];
    std::error_code error;
    if (fs::create_directory(root / name, error)) {
      path_ = (root / name).string();
      return;
    }
    if (error) break;
  }
  throw std::runtime_error("cannot make a folder in " + root.string());
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  // Folders that a test made unreadable get their permissions back first,
  // or what is in them could not be removed.
  for (const auto& entry : fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ignored)) {
    if (entry.is_directory(ignored)) {
      fs::permissions(entry.path(),
                      fs::perms::owner_all | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read |
                          fs::perms::others_exec,
                      ignored);
    }
  }
  fs::remove_all(path_, ignored);
}

std::string TemporaryDirectory::operator/(std::string_view name) const {
  if (name.empty()) return path_;
  return (fs::path(path_) / fs::path(name).make_preferred()).string();
}

void TemporaryDirectory::WriteFile(std::string_view name,
                                   std::string_view bytes) const {
  fs::path path = *this / name;
  fs::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void TemporaryDirectory::MakeFolder(std::string_view name) const {
  fs::create_directories(*this / name);
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that did not open yields an iterator already at its end, hence the empty string.
  return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace korvat::unit_kit
