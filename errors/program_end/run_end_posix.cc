// The POSIX host's end of the run: the ending signals, the stop and the
// continuation, the pause and the one key of the key prompt.
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"

namespace korvat {
namespace {

// The run that the handlers end, stop and resume: the one piece of state
// they keep, set before the first handler is installed.
std::atomic<RunSignals*> signalled_run{nullptr};
static_assert(std::atomic<RunSignals*>::is_always_lock_free);

// The signals whose default action ends the process and that come from
// outside (a user, a timer, a limit), not from a fault of the program: each
// gives the terminal back before it ends the run. Those that not every
// POSIX host has are named here, 0 where it has none.
#if defined(SIGPOLL)
constexpr int kPollSignal = SIGPOLL;
#else
constexpr int kPollSignal = 0;
#endif
#if defined(SIGPWR)
constexpr int kPowerSignal = SIGPWR;
#else
constexpr int kPowerSignal = 0;
#endif
#if defined(SIGSTKFLT)
constexpr int kStackFaultSignal = SIGSTKFLT;
#else
constexpr int kStackFaultSignal = 0;
#endif
constexpr int kEndingSignals[] = {
    SIGTERM,     SIGHUP,       SIGINT,           SIGQUIT, SIGUSR1,
    SIGUSR2,     SIGALRM,      SIGVTALRM,        SIGPROF, SIGXCPU,
    kPollSignal, kPowerSignal, kStackFaultSignal};

// The real-time signals end the process too; the host numbers them at run
// time. A host without them (macOS) has an empty range.
#if defined(SIGRTMIN) && defined(SIGRTMAX)
int FirstRealTimeSignal() { return SIGRTMIN; }
int LastRealTimeSignal() { return SIGRTMAX; }
#else
constexpr int FirstRealTimeSignal() { return 1; }
constexpr int LastRealTimeSignal() { return 0; }
#endif

template <typename Each>
void ForEachEndingSignal(Each each) {
  for (int signal_number : kEndingSignals) {
    if (signal_number != 0) each(signal_number);
  }
  for (int signal_number = FirstRealTimeSignal();
       signal_number <= LastRealTimeSignal(); ++signal_number) {
    each(signal_number);
  }
}

// The ending signals and the stop wait for each other's handlers, so that
// an end never interleaves with a stop; the continuation may come inside
// the stop's handler, where the process stopped.
void BlockEndsAndStop(sigset_t& mask) {
  sigemptyset(&mask);
  ForEachEndingSignal([&](int blocked) { sigaddset(&mask, blocked); });
  sigaddset(&mask, SIGTSTP);
}

// How long the rest of a key's escape sequence may take to arrive.
constexpr int kSequenceWaitMilliseconds = 50;

// Whether a byte arrives on standard input within `milliseconds`.
bool ByteArrives(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, milliseconds) > 0 && (input.revents & POLLIN) != 0;
}

extern "C" void EndOnSignal(int signal_number) {
  if (RunSignals* run = signalled_run.load()) run->FinishBeforeSignalEnd();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

void InstallStopHandler();

// SIGTSTP: the terminal is given back, then the process stops as the signal
// does by default; it goes on here when it is continued. (In a process
// group that no shell controls the stop does not happen, as for every
// program, and the terminal is taken again at once.)
extern "C" void StopOnSignal(int signal_number) {
  int saved_errno = errno;
  if (RunSignals* run = signalled_run.load()) run->SuspendBeforeStop();
  signal(signal_number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &stop, &before);
  raise(signal_number);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  InstallStopHandler();
  if (RunSignals* run = signalled_run.load()) run->ResumeAfterStop();
  errno = saved_errno;
}

void InstallStopHandler() {
  struct sigaction stop {};
  stop.sa_handler = StopOnSignal;
  BlockEndsAndStop(stop.sa_mask);
  sigaction(SIGTSTP, &stop, nullptr);
}

// SIGCONT, after a stop by SIGTSTP or by any other: the terminal is taken
// again (nothing when it was not given back), and the line shown is drawn
// again, since whatever ran meanwhile may have written over it.
extern "C" void ContinueOnSignal(int) {
  int saved_errno = errno;
  if (RunSignals* run = signalled_run.load()) run->ResumeAfterStop();
  errno = saved_errno;
}

// The next byte of a key, if it comes within the sequence wait; -1 when
// none came.
int NextKeyByte() {
  unsigned char byte;
  if (!ByteArrives(kSequenceWaitMilliseconds)) return -1;
  return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

constexpr int kEscape = 0x1B;
// An escape sequence longer than this is cut off here.
constexpr int kMaxSequenceBytes = 32;
// The bytes between CSI or SS3 and the final byte: parameters (0x30 to
// 0x3F) and intermediates (0x20 to 0x2F).
constexpr int kFirstSequenceByte = 0x20;
constexpr int kFirstFinalByte = 0x40;

// Reads the rest of the key that began with `first`, and no byte beyond
// it, so that keys typed after it stay for the program that reads the
// terminal next: an escape sequence up to its final byte, the further
// bytes of a character typed as UTF-8.
void ReadRestOfKey(int first, bool locale_utf8) {
  if (first == kEscape) {
    int next = NextKeyByte();
    if (next == kEscape) next = NextKeyByte();  // Alt with a sequence
    if (next != '[' && next != 'O') {
      if (next >= 0) ReadRestOfKey(next, locale_utf8);  // Alt with a character
      return;
    }
    for (int i = 0; i < kMaxSequenceBytes; ++i) {
      int byte = NextKeyByte();
      // The Linux console's F1 to F5 are CSI [ and a letter.
      if (next == '[' && i == 0 && byte == '[') {
        NextKeyByte();
        return;
      }
      // A final byte, rxvt's '$', or a byte that ends it short.
      if (byte < kFirstSequenceByte || byte >= kFirstFinalByte || byte == '$') {
        return;
      }
    }
    return;
  }
  // The first bytes of two-, three- and four-byte UTF-8 characters.
  constexpr int kFirstOfTwo = 0xC2, kFirstOfThree = 0xE0, kFirstOfFour = 0xF0,
                kLastFirst = 0xF4;
  constexpr int kContinuationLow = 0x80, kContinuationHigh = 0xBF;
  if (!locale_utf8 || first < kFirstOfTwo || first > kLastFirst) return;
  int further = first >= kFirstOfFour ? 3 : first >= kFirstOfThree ? 2 : 1;
  for (int i = 0; i < further; ++i) {
    int byte = NextKeyByte();
    if (byte < kContinuationLow || byte > kContinuationHigh) return;
  }
}

}  // namespace

void Pause(int milliseconds) {
  constexpr long kNanosecondsPerMillisecond = 1'000'000;
  timespec delay{milliseconds / 1000,
                 (milliseconds % 1000) * kNanosecondsPerMillisecond};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

bool AwaitOneKey(bool locale_utf8) {
  unsigned char byte;
  ssize_t got = read(STDIN_FILENO, &byte, 1);
  if (got < 0 && errno == EINTR) return false;
  if (got == 1) ReadRestOfKey(byte, locale_utf8);
  return true;
}

void InstallSignalHandlers(RunSignals& run) {
  signalled_run = &run;
  struct sigaction ending {};
  ending.sa_handler = EndOnSignal;
  BlockEndsAndStop(ending.sa_mask);
  ForEachEndingSignal(
      [&](int signal_number) { sigaction(signal_number, &ending, nullptr); });
  InstallStopHandler();
  // No SA_RESTART: a wait for a key wakes up, and the line is drawn again.
  // An end waits until the terminal is taken again whole.
  struct sigaction continued {};
  continued.sa_handler = ContinueOnSignal;
  BlockEndsAndStop(continued.sa_mask);
  sigaction(SIGCONT, &continued, nullptr);
  // A write that fails, on a pipe without a reader or beyond the file size
  // limit, is an error of that write, and the run goes on.
  IgnoreWriteSignals();
}

void IgnoreWriteSignals() {
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korvat
