/*
 * Runs a program as a child process with redirected standard input and output, then gathers its
 * output, exit status and unread input. Output goes to a file, and input comes from a file or a
 * pipe. The child is polled against a time limit, and the files are read back only after it has
 * been reaped.
 */
#include "tests/console_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace korvat::testing {
namespace {

// mkstemp creates an empty file under the bare name, which reserves it; the returned path adds the
// tag, so a caller has two names to remove.
std::string TempPath(const char* tag) {
  char path[] = "/tmp/korvat_console_XXXXXX";
  int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  return std::string(path) + tag;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string ReadFile(const std::string& path, long from = 0) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  std::fseek(file, from, SEEK_SET);
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

}  // namespace

ProgramRun RunProgram(const std::string& program,
                      const std::vector<std::string>& arguments,
                      const std::string& input, bool input_is_pipe,
                      const char* output_file, int seconds) {
  ProgramRun run;
  std::string input_path = TempPath(".in");
  std::string output_path = TempPath(".out");
  WriteFile(input_path, input);
  int input_fd = -1;
  int pipe_fds[2] = {-1, -1};
  if (input_is_pipe) {
    if (pipe(pipe_fds) != 0) return run;
    input_fd = pipe_fds[0];
  } else {
    input_fd = open(input_path.c_str(), O_RDONLY);
  }
  int output_fd =
      open(output_file != nullptr ? output_file : output_path.c_str(),
           O_WRONLY | O_CREAT | O_TRUNC, 0600);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input_fd, 0);
  posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
  // If the child kept its own copy of the write end, its input would not reach end of file when
  // the parent closes the pipe.
  if (pipe_fds[1] >= 0)
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                            argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(output_fd);
  if (input_is_pipe) {
    // With this read end closed too, writing after the child has gone fails with EPIPE, and
    // ignoring SIGPIPE lets that end the loop instead of this process.
    close(pipe_fds[0]);
    signal(SIGPIPE, SIG_IGN);
    size_t done = 0;
    while (done < input.size()) {
      ssize_t n = write(pipe_fds[1], input.data() + done, input.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(pipe_fds[1]);
  }
  if (spawned != 0) return run;

  int status = 0;
  for (int waited = 0;; ++waited) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    // Each round sleeps about 10 ms, so 20 seconds allows 2000 sleeps before the kill.
    if (waited >= seconds * 100) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.timed_out = true;
      break;
    }
    timespec tick{0, 10'000'000};
    nanosleep(&tick, nullptr);
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  // Empty when output_file is given, since output_path was then never created.
  run.output = ReadFile(output_path);
  if (!input_is_pipe) {
    // The duplicated descriptor shares its file offset with the child, so this is where the child
    // stopped: after 2 bytes of "1\n2\n", "2\n" is left.
    run.input_left = ReadFile(input_path, lseek(input_fd, 0, SEEK_CUR));
    close(input_fd);
  }
  std::remove(input_path.c_str());
  std::remove(output_path.c_str());
  // Cutting off ".in" (3 characters) and ".out" (4) gives the bare names mkstemp created.
  std::remove(input_path.substr(0, input_path.size() - 3).c_str());
  std::remove(output_path.substr(0, output_path.size() - 4).c_str());
  return run;
}

}  // namespace korvat::testing
