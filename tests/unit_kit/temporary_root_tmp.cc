// The tests' temporary folders on the POSIX host and under Node: in /tmp.
#include "tests/unit_kit/temporary_root_host.h"

namespace korvat::unit_kit {

std::filesystem::path TemporaryRoot() { return "/tmp"; }

}  // namespace korvat::unit_kit
