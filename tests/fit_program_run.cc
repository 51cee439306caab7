/*
 * Runs a built program as a child process and hands back its standard output and how it ended.
 * Input reaches the child from a temporary file or through a pipe, and output goes to a second
 * temporary file that is read once the child is reaped. RunProgram prepares everything before
 * fork, then the parent feeds the pipe if there is one, polls for the end and removes the files.
 * WorkingDirectory supplies a directory that lives as long as its object.
 */
#include "tests/fit_program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace korvat::testing {
namespace {

std::string TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// A file of the run's own outside the working directory, so that the
// program sees only the data files there.
std::string TemporaryFile(const std::string& bytes) {
  // mkstemp replaces the six X's in place, so afterwards the string holds the real path.
  std::string name = TemporaryBase() + "/korvat-run-XXXXXX";
  int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) throw std::runtime_error("write failed");
    done += static_cast<size_t>(n);
  }
  close(fd);
  return name;
}

std::string ReadWholeFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::string ProgramPath() { return KORVAT_PROGRAM; }

WorkingDirectory::WorkingDirectory() {
  std::string name = TemporaryBase() + "/korvat-dir-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = name;
}

WorkingDirectory::~WorkingDirectory() {
  // With an error code remove_all reports failures there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WorkingDirectory::WriteFile(const std::string& name,
                                 const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out << bytes;
}

ProgramRun RunProgram(const std::string& input, const std::string& directory,
                      const std::vector<std::string>& environment,
                      InputKind kind, int timeout_seconds) {
  std::string input_file;
  int pipe_ends[2] = {-1, -1};
  if (kind == InputKind::kFile) {
    input_file = TemporaryFile(input);
  } else if (pipe(pipe_ends) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file takes output of any length without a reader, so the parent need not drain it while
  // feeding input.
  std::string output_file = TemporaryFile("");

  std::vector<std::string> env_text = environment;
  // These pointers lead into env_text, which must stay unchanged until execve.
  std::vector<char*> env;
  for (std::string& entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  std::string program = ProgramPath();
  char* argv[] = {program.data(), nullptr};

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    int in = kind == InputKind::kFile ? open(input_file.c_str(), O_RDONLY)
                                      : pipe_ends[0];
    int out = open(output_file.c_str(), O_WRONLY | O_TRUNC);
    // Both files are opened before chdir, so relative paths still resolve from the parent's
    // directory.
    if (in < 0 || out < 0 || chdir(directory.c_str()) != 0) _exit(120);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    // Otherwise the program would hold a write end of its own input and never see its end.
    if (kind == InputKind::kPipe) close(pipe_ends[1]);
    // The run has no terminal: a new session leaves the test's one behind.
    setsid();
    execve(program.c_str(), argv, env.data());
    _exit(121);
  }

  ProgramRun run;
  // Feeding and waiting share this deadline: 15 of 60 seconds spent writing leave 45.
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  if (kind == InputKind::kPipe) {
    close(pipe_ends[0]);
    // A program that stops reading early must neither kill nor block the
    // writer: the write end does not block and is given up at the deadline.
    signal(SIGPIPE, SIG_IGN);
    fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
    size_t done = 0;
    while (done < input.size() && std::chrono::steady_clock::now() < deadline) {
      ssize_t n = write(pipe_ends[1], input.data() + done, input.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EAGAIN) {
        pollfd room{pipe_ends[1], POLLOUT, 0};
        // Waiting at most 100 ms lets the loop check the deadline again.
        poll(&room, 1, 100);
      } else {
        break;
      }
    }
    // This close gives the program its end of input, so it comes before the wait.
    close(pipe_ends[1]);
  }

  int status = 0;
  while (true) {
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // Reaps the killed child, leaving no zombie.
      waitpid(child, &status, 0);
      run.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Death by a signal keeps exit_status at -1.
  if (!run.timed_out && WIFEXITED(status))
    run.exit_status = WEXITSTATUS(status);
  run.output = ReadWholeFile(output_file);
  unlink(output_file.c_str());
  if (!input_file.empty()) unlink(input_file.c_str());
  return run;
}

}  // namespace korvat::testing
