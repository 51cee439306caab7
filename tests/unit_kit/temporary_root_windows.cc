// The tests' temporary folders on Windows: in the system's temporary folder.
#include "tests/unit_kit/temporary_root_host.h"

namespace korvat::unit_kit {

// GetTempPathW's folder, without its trailing separator.
std::filesystem::path TemporaryRoot() {
  std::filesystem::path folder = std::filesystem::temp_directory_path();
  return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace korvat::unit_kit
