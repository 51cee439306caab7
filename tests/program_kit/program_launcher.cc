// program_launcher PROGRAM [ARGUMENT...]: runs PROGRAM as a child of its
// own, with the same streams, directory and environment, and reports on
// descriptor 3 how it ended: its wait status and its peak resident size in
// kilobytes, two longs.
//
// The launcher exists for that size. The kernel counts in a process's peak
// what it held when it was forked, across the exec, so a program forked by
// a test starts with the test's size; forked by this small launcher (built
// static, with no sanitizer), it starts with next to nothing.
//
// A launcher that ignores SIGHUP gives its program the default back, so
// that a hang-up reaches the program only if someone passes it on.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

int main(int argc, char** argv) {
  constexpr int kReportFd = 3;
  if (argc < 2) return 127;
  pid_t child = fork();
  if (child < 0) return 126;
  if (child == 0) {
    close(kReportFd);
    signal(SIGHUP, SIG_DFL);
    execve(argv[1], argv + 1, environ);
    _exit(127);
  }
  // The streams are the program's alone: no pipe stays open through the
  // launcher once the program has closed its end.
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) return 125;
  }
  long report[2] = {status, usage.ru_maxrss};
  return write(kReportFd, report, sizeof report) == sizeof report ? 0 : 124;
}
