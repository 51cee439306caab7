#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "errors/run_end.h"
#include "errors/run_end_host.h"

namespace korvat {
namespace {

// The signals that end the run.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// How long the rest of a key's escape sequence may take to arrive.
constexpr int kSequenceWaitMilliseconds = 50;

// Whether a byte arrives on standard input within `milliseconds`.
bool ByteArrives(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0 && (input.revents & POLLIN) != 0;
}

extern "C" void EndOnSignal(int signal_number) {
  FinishBeforeSignalEnd();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void Pause(int milliseconds) {
  constexpr long kNanosecondsPerMillisecond = 1'000'000;
  timespec delay{milliseconds / 1000,
                 (milliseconds % 1000) * kNanosecondsPerMillisecond};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

void AwaitOneKey() {
  unsigned char byte;
  ssize_t got;
  do {
    got = read(STDIN_FILENO, &byte, 1);
  } while (got < 0 && errno == EINTR);
  if (got == 1 && byte == 0x1B) {
    // The rest of a sequence follows at once; a lone Esc has nothing after it.
    while (ByteArrives(kSequenceWaitMilliseconds) &&
           read(STDIN_FILENO, &byte, 1) == 1) {
    }
  }
}

void InstallSignalHandlers() {
  struct sigaction ending {};
  ending.sa_handler = EndOnSignal;
  sigemptyset(&ending.sa_mask);
  for (int blocked : kEndingSignals) sigaddset(&ending.sa_mask, blocked);
  for (int signal_number : kEndingSignals) {
    sigaction(signal_number, &ending, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace korvat
