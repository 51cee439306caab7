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
//
// program_launcher --job PROGRAM ...: as a shell with job control starts a
// job, the program runs in a process group of its own, the foreground group
// of the terminal, which the launcher leads as the session's leader: a
// SIGTSTP then stops the program, as it would not in a group that no shell
// controls.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

extern char** environ;

int main(int argc, char** argv) {
  constexpr int kReportFd = 3;
  bool job = argc > 2 && std::string_view(argv[1]) == "--job";
  if (job) ++argv;
  if (argc < 2) return 127;
  pid_t child = fork();
  if (child < 0) return 126;
  if (job) setpgid(child, child);  // in both, so that neither waits for it
  if (child == 0) {
    close(kReportFd);
    if (job) {
      setpgid(0, 0);
      // A group not yet in the foreground would be stopped by its own
      // tcsetpgrp.
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
    }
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
