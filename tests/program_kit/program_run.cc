// Runs of a built program: redirected streams, or a pseudo-terminal.
#include "tests/program_kit/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "tests/unit_kit/pseudo_terminal.h"

namespace korvat::program_kit {
namespace {

using Clock = std::chrono::steady_clock;

// The launcher's report goes to this descriptor of the launcher: the
// program's wait status and its peak resident size in kilobytes.
constexpr int kReportFd = 3;
struct LauncherReport {
  long status;
  long peak_memory_kb;
};

// Descriptors below this are the child's own numbers; the ones it is given
// are first moved above it, so that none is overwritten on the way.
constexpr int kFirstFreeFd = 10;

std::string TemporaryBase() {
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

// A file of the runner's own, outside any working directory of the run.
int TemporaryFile(std::string_view bytes, std::string& name) {
  name = TemporaryBase() + "/korvat-run-XXXXXX";
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("mkostemp failed");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) throw std::runtime_error("write failed");
    done += static_cast<size_t>(n);
  }
  return fd;
}

std::string ReadFrom(int fd, off_t from) {
  std::string bytes;
  char buffer[65536];
  ssize_t got;
  while ((got = pread(fd, buffer, sizeof buffer, from)) > 0) {
    bytes.append(buffer, static_cast<size_t>(got));
    from += got;
  }
  return bytes;
}

// The argument and environment vectors of an exec, built before the fork:
// the child may only make calls that are safe after a fork.
struct ExecVectors {
  std::vector<std::string> text;
  std::vector<char*> argv;
  std::vector<char*> envp;

  ExecVectors(const RunOptions& options, bool through_launcher,
              bool as_job = false) {
    if (through_launcher) text.push_back(KORVAT_PROGRAM_LAUNCHER);
    if (through_launcher && as_job) text.push_back("--job");
    text.insert(text.end(), options.launcher.begin(), options.launcher.end());
    text.push_back(options.program);
    text.insert(text.end(), options.arguments.begin(), options.arguments.end());
    size_t arguments = text.size();
    text.insert(text.end(), options.environment.begin(),
                options.environment.end());
    for (size_t i = 0; i < text.size(); ++i) {
      (i < arguments ? argv : envp).push_back(text[i].data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
  }
};

// In the child: every signal at its default and none blocked, whatever the
// test has set for itself (it ignores SIGPIPE); no core files.
void ResetProcessState() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    signal(signal_number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
}

// In the child: puts each source descriptor at its target number (a
// negative source leaves the target closed) and closes every descriptor
// above the targets. The sources are first moved out of the way, so that
// none is overwritten by an earlier move.
void PlaceDescriptors(std::initializer_list<std::pair<int, int>> moves) {
  int moved[4];
  int count = 0;
  for (auto [from, to] : moves) {
    moved[count++] = from < 0 ? -1 : fcntl(from, F_DUPFD_CLOEXEC, kFirstFreeFd);
  }
  int highest = STDERR_FILENO;
  count = 0;
  for (auto [from, to] : moves) {
    if (moved[count++] >= 0) {
      dup2(moved[count - 1], to);
    } else {
      close(to);
    }
    if (to > highest) highest = to;
  }
  closefrom(highest + 1);
}

// The rest of the child's start, after its descriptors: the working
// directory, the signals, and the program (or its launcher). With
// `ignore_hangup` the process started ignores SIGHUP.
[[noreturn]] void StartChild(const ExecVectors& exec,
                             const std::string& directory,
                             bool ignore_hangup = false,
                             long file_size_limit = -1) {
  if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
  ResetProcessState();
  if (file_size_limit >= 0) {
    rlimit limit{static_cast<rlim_t>(file_size_limit),
                 static_cast<rlim_t>(file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (ignore_hangup) signal(SIGHUP, SIG_IGN);
  execve(exec.argv[0], exec.argv.data(), exec.envp.data());
  _exit(127);
}

void WritePipeInput(int fd, std::string_view input, Clock::time_point until) {
  // A program that stops reading early must neither kill nor block the
  // writer: the write end does not block and is given up at the deadline.
  fcntl(fd, F_SETFL, O_NONBLOCK);
  size_t done = 0;
  while (done < input.size() && Clock::now() < until) {
    ssize_t n = write(fd, input.data() + done, input.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd room{fd, POLLOUT, 0};
      poll(&room, 1, 100);
    } else {
      break;  // the program has closed its end
    }
  }
}

// The end of the process that leads the session, and through the
// launcher's report, when there is one, the end of the program.
// Without a launcher the peak memory stays unknown: the rusage of a forked
// child counts what the test itself held when it forked.
void NoteEnd(int status, int report_fd, ProgramRun& run) {
  LauncherReport report{};
  if (report_fd >= 0 &&
      read(report_fd, &report, sizeof report) == sizeof report) {
    status = static_cast<int>(report.status);
    run.peak_memory_kb = report.peak_memory_kb;
  }
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
}

// Waits for the session leader `pid` until `until`, calling `meanwhile`
// between looks; at the deadline its whole process group is killed.
template <typename Meanwhile>
void AwaitEnd(pid_t pid, Clock::time_point until, int report_fd,
              ProgramRun& run, Meanwhile meanwhile) {
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return;
    if (Clock::now() > until) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.timed_out = true;
      return;
    }
    meanwhile();
  }
  NoteEnd(status, report_fd, run);
}

void IgnoreBrokenPipes() {
  // The test writes input into pipes whose reader may be gone.
  static bool ignored = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)ignored;
}

ProgramRun RunProgramOnce(const RunOptions& options) {
  IgnoreBrokenPipes();
  ProgramRun run;
  ExecVectors exec(options, true);
  Clock::time_point until =
      Clock::now() + std::chrono::seconds(options.timeout_seconds);

  std::string input_name;
  std::string output_name;
  int input = -1;
  int input_pipe[2] = {-1, -1};
  switch (options.input_kind) {
    case InputKind::kFile:
      close(TemporaryFile(options.input, input_name));
      // Opened once and shared with the program, so that the offset it
      // leaves can be read here.
      input = open(input_name.c_str(), O_RDONLY | O_CLOEXEC);
      break;
    case InputKind::kPipe:
      if (pipe2(input_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      input = input_pipe[0];
      break;
    case InputKind::kDevNull:
      input = open("/dev/null", O_RDONLY | O_CLOEXEC);
      break;
    case InputKind::kClosed:
      break;
    case InputKind::kDirectory:
      input = open(options.directory.empty() ? "." : options.directory.c_str(),
                   O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      break;
  }
  int output = -1;
  switch (options.output_kind) {
    case OutputKind::kCapture:
      output = TemporaryFile("", output_name);
      break;
    case OutputKind::kNamedFile:
      output = open(options.output_file.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      break;
    case OutputKind::kClosedPipe: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
      close(ends[0]);  // no reader, ever
      output = ends[1];
      break;
    }
    case OutputKind::kClosed:
      break;
  }
  std::string error_name;
  int error_output = options.capture_error_output
                         ? TemporaryFile("", error_name)
                         : STDERR_FILENO;
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe");

  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    // A session of its own: no controlling terminal, and a process group
    // that the deadline can kill whole.
    setsid();
    PlaceDescriptors({{input, STDIN_FILENO},
                      {output, STDOUT_FILENO},
                      {error_output, STDERR_FILENO},
                      {report[1], kReportFd}});
    StartChild(exec, options.directory, false, options.file_size_limit);
  }
  close(report[1]);
  if (output >= 0 && options.output_kind != OutputKind::kCapture) {
    close(output);
  }
  if (options.input_kind == InputKind::kPipe) {
    close(input_pipe[0]);
    WritePipeInput(input_pipe[1], options.input, until);
    close(input_pipe[1]);
  }
  AwaitEnd(child, until, report[0], run,
           [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
  close(report[0]);

  if (options.output_kind == OutputKind::kCapture) {
    run.output = ReadFrom(output, 0);
    close(output);
    unlink(output_name.c_str());
  }
  if (options.capture_error_output) {
    run.error_output = ReadFrom(error_output, 0);
    close(error_output);
    unlink(error_name.c_str());
  }
  if (options.input_kind == InputKind::kFile) {
    run.input_left = ReadFrom(input, lseek(input, 0, SEEK_CUR));
    unlink(input_name.c_str());
  }
  if (input >= 0 && options.input_kind != InputKind::kPipe) close(input);
  return run;
}

}  // namespace

ProgramRun RunProgram(const RunOptions& options) {
  ProgramRun run = RunProgramOnce(options);
  if (options.start_again_if_silent && !options.launcher.empty() &&
      options.output_kind == OutputKind::kCapture && run.output.empty() &&
      !run.timed_out) {
    run = RunProgramOnce(options);
    run.started_again = true;
  }
  return run;
}

TerminalRun::TerminalRun(const RunOptions& options, SessionLeader leader)
    : timeout_seconds_(options.timeout_seconds) {
  std::string slave_name;
  master_ = unit_kit::OpenPseudoTerminal(slave_name);
  if (master_ < 0) return;
  slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) return;
  winsize size{24, 80, 0, 0};
  ioctl(slave_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &settings_before_);
  bool as_job = leader == SessionLeader::kJobShell;
  bool through_launcher = leader == SessionLeader::kLauncher || as_job;
  ExecVectors exec(options, through_launcher, as_job);
  int report[2] = {-1, -1};
  if (through_launcher && pipe2(report, O_CLOEXEC) != 0) return;

  pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    setsid();
    // Opened by the leader of a session that has none, the terminal
    // becomes the session's controlling terminal.
    int terminal = open(slave_name.c_str(), O_RDWR | O_CLOEXEC);
    if (terminal < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(125);
    if (through_launcher) {
      PlaceDescriptors({{terminal, STDIN_FILENO},
                        {terminal, STDOUT_FILENO},
                        {report[1], kReportFd}});
    } else {
      PlaceDescriptors({{terminal, STDIN_FILENO}, {terminal, STDOUT_FILENO}});
    }
    // A launcher that leads lets the hang-up pass; its program has the
    // signal's default back.
    StartChild(exec, options.directory, leader == SessionLeader::kLauncher);
  }
  pid_ = child;
  if (through_launcher) {
    close(report[1]);
    report_ = report[0];
  }
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

TerminalRun::~TerminalRun() {
  if (pid_ > 0 && !ended_) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : {master_, slave_, report_}) {
    if (fd >= 0) close(fd);
  }
}

void TerminalRun::ReadScreen(int milliseconds) {
  if (master_ < 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  pollfd output{master_, POLLIN, 0};
  poll(&output, 1, milliseconds);
  char buffer[4096];
  ssize_t got;
  while ((got = read(master_, buffer, sizeof buffer)) > 0) {
    screen_.append(buffer, static_cast<size_t>(got));
  }
}

bool TerminalRun::WaitForKeyWait(std::string_view text, int milliseconds) {
  Clock::time_point until =
      Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < until) {
    ReadScreen(5);
    size_t found = screen_.find(text, seen_);
    termios now;
    if (found != std::string::npos && tcgetattr(slave_, &now) == 0 &&
        (now.c_lflag & ICANON) == 0) {
      seen_ = found + text.size();
      return true;
    }
  }
  return false;
}

bool TerminalRun::WaitForLocalModes(tcflag_t on, tcflag_t off,
                                    int milliseconds) {
  Clock::time_point until =
      Clock::now() + std::chrono::milliseconds(milliseconds);
  while (Clock::now() < until) {
    ReadScreen(5);
    termios now;
    if (tcgetattr(slave_, &now) == 0 && (now.c_lflag & on) == on &&
        (now.c_lflag & off) == 0) {
      return true;
    }
  }
  return false;
}

void TerminalRun::Type(std::string_view keys) {
  if (master_ >= 0) (void)!write(master_, keys.data(), keys.size());
}

void TerminalRun::Signal(int signal_number) {
  if (pid_ > 0 && !ended_) kill(pid_, signal_number);
}

void TerminalRun::SignalForeground(int signal_number) {
  pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  if (group > 0) kill(-group, signal_number);
}

bool TerminalRun::ForegroundStopped() const {
  pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  if (group <= 0) return false;
  // The state is the field after the command's name in parentheses.
  std::string stat;
  int fd = open(("/proc/" + std::to_string(group) + "/stat").c_str(),
                O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  stat = ReadFrom(fd, 0);
  close(fd);
  size_t name_end = stat.rfind(')');
  return name_end != std::string::npos && name_end + 2 < stat.size() &&
         stat[name_end + 2] == 'T';
}

void TerminalRun::HangUp() {
  ReadScreen(0);
  close(master_);
  master_ = -1;
}

bool TerminalRun::Ended() {
  if (pid_ > 0 && !ended_ && waitpid(pid_, &end_status_, WNOHANG) == pid_) {
    ended_ = true;
  }
  return pid_ <= 0 || ended_;
}

ProgramRun TerminalRun::Wait() {
  ProgramRun run;
  if (pid_ <= 0) return run;
  if (ended_) {
    NoteEnd(end_status_, report_, run);
  } else {
    Clock::time_point until =
        Clock::now() + std::chrono::seconds(timeout_seconds_);
    // The screen is read meanwhile: a terminal nobody reads would stop the
    // program in its next write.
    AwaitEnd(pid_, until, report_, run, [this] { ReadScreen(2); });
    ended_ = true;
  }
  ReadScreen(0);
  run.output = screen_;
  return run;
}

bool TerminalRun::SettingsKept() const {
  termios after;
  if (slave_ < 0 || tcgetattr(slave_, &after) != 0) return false;
  return after.c_iflag == settings_before_.c_iflag &&
         after.c_oflag == settings_before_.c_oflag &&
         after.c_cflag == settings_before_.c_cflag &&
         after.c_lflag == settings_before_.c_lflag &&
         std::memcmp(after.c_cc, settings_before_.c_cc, sizeof after.c_cc) == 0;
}

}  // namespace korvat::program_kit
