// Whether this machine gives a pseudo-terminal, for the tests that need one.
#ifndef KORVAT_TESTS_UNIT_KIT_PSEUDO_TERMINAL_H_
#define KORVAT_TESTS_UNIT_KIT_PSEUDO_TERMINAL_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace korvat::unit_kit {

// Why no pseudo-terminal can be opened here (a root without /dev/pts, as a
// plain chroot is), or none when one can: a master and its slave side are
// opened and closed again.
inline std::optional<std::string> NoPseudoTerminal() {
  auto failed = [](const char* call) {
    return std::string("no pseudo-terminal here (") + call + ": " +
           std::strerror(errno) + "; is /dev/pts mounted?)";
  };
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return failed("posix_openpt");
  std::optional<std::string> reason;
  if (grantpt(master) != 0) {
    reason = failed("grantpt");
  } else if (unlockpt(master) != 0) {
    reason = failed("unlockpt");
  } else if (const char* name = ptsname(master); name == nullptr) {
    reason = failed("ptsname");
  } else if (int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC); slave < 0) {
    reason = failed("open of the slave");
  } else {
    close(slave);
  }
  close(master);
  return reason;
}

// Opens a new pseudo-terminal's master side, with its slave's path in
// `slave`: the test writes and reads on the master, the code under test
// opens the slave. -1 when it cannot be opened.
inline int OpenPseudoTerminal(std::string& slave) {
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  const char* name = nullptr;
  if (grantpt(master) != 0 || unlockpt(master) != 0 ||
      (name = ptsname(master)) == nullptr) {
    close(master);
    return -1;
  }
  slave = name;
  return master;
}

}  // namespace korvat::unit_kit

// Skips the test, with the reason, where no pseudo-terminal can be opened.
#define KORVAT_SKIP_WITHOUT_PSEUDO_TERMINAL()         \
  if (std::optional<std::string> korvat_no_terminal = \
          ::korvat::unit_kit::NoPseudoTerminal())     \
  GTEST_SKIP() << *korvat_no_terminal

#endif  // KORVAT_TESTS_UNIT_KIT_PSEUDO_TERMINAL_H_
