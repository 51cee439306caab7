// Coverage builds only: korvat writes gcov's counters before it ends.
//
// A run ends through _Exit, or by raising the signal that ends it once its
// handler has put the terminal back; neither runs the exit handlers that
// write the counters of an ordinary exit. cmake/coverage.cmake links korvat
// with --wrap=_Exit and --wrap=raise, so that the program's calls of them
// come here first.
#include <csignal>

extern "C" {
void __gcov_dump(void);
[[noreturn]] void __real__Exit(int status);
int __real_raise(int signal_number);

[[noreturn]] void __wrap__Exit(int status) {
  __gcov_dump();
  __real__Exit(status);
}

// SIGTSTP stops the program and it goes on when continued: writing then
// would end the counting (gcov writes once), so only the other signals,
// which end the run, write.
int __wrap_raise(int signal_number) {
  if (signal_number != SIGTSTP) __gcov_dump();
  return __real_raise(signal_number);
}
}
