// Raw mode on the POSIX host: a terminal's termios settings kept, switched.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "host/raw_mode_host.h"

namespace korvat {
namespace {

// Copies the bytes out, so that the opaque buffer is never read through a pointer of another type.
termios Saved(const unsigned char* bytes) {
  termios settings;
  std::memcpy(&settings, bytes, sizeof settings);
  return settings;
}

}  // namespace

bool RawMode::Keep(int stream) {
  static_assert(sizeof(termios) <= sizeof(saved_));
  termios settings;
  kept_ = isatty(stream) == 1 && tcgetattr(stream, &settings) == 0;
  if (kept_) {
    stream_ = stream;
    std::memcpy(saved_, &settings, sizeof settings);
  }
  return kept_;
}

RawSwitch RawMode::Enter(RawModeOptions options) {
  options_ = options;
  if (!kept_) return RawSwitch::kNoTerminal;
  if (on_) return RawSwitch::kSwitched;
  termios raw = Saved(saved_);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  if (options.interrupt_key) {
    // The interrupt key alone: the quit and suspend keys are bytes of the
    // data (Ctrl-Z, 26, ends it).
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  } else {
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  if (options.untranslated) {
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHONL);
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IXOFF | INLCR | IGNCR | ISTRIP | BRKINT);
  }
  if (options.break_as_nul) {
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | PARMRK);
  }
  raw.c_cc[VMIN] = 1;  // each read waits for one byte, however long
  raw.c_cc[VTIME] = 0;
  // Set before the switch, so that a signal right after it finds it; the
  // kept settings are whole before that.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  on_ = 1;
  // TCSANOW: the keys typed ahead stay in the input queue.
  if (tcsetattr(stream_, TCSANOW, &raw) != 0) {
    on_ = 0;
    return RawSwitch::kRefused;
  }
  return RawSwitch::kSwitched;
}

RawSwitch RawMode::Switch(int stream, RawModeOptions options) {
  if (!Keep(stream)) {
    // A terminal whose settings cannot be read counts as refusing, not as absent.
    return isatty(stream) == 1 ? RawSwitch::kRefused : RawSwitch::kNoTerminal;
  }
  return Enter(options);
}

void RawMode::Leave() {
  if (!on_) return;
  termios settings = Saved(saved_);
  tcsetattr(stream_, TCSANOW, &settings);
  // Cleared last: a signal between the two steps still finds the flag set and writes the same
  // settings again.
  on_ = 0;
}

uint8_t RawMode::EraseCharacter() const {
  return kept_ ? Saved(saved_).c_cc[VERASE] : uint8_t{0};
}

bool RawMode::TranslatesEnter() const {
  return kept_ && (Saved(saved_).c_iflag & ICRNL) != 0;
}

size_t RawMode::QueuedBytes() const {
  int queued = 0;
  if (!kept_ || ioctl(stream_, FIONREAD, &queued) != 0 || queued < 0) return 0;
  return static_cast<size_t>(queued);
}

void DiscardTypedInput(int stream) { tcflush(stream, TCIFLUSH); }

bool IsOwnTerminal(int stream) {
  if (isatty(stream) != 1) return false;
  pid_t session = tcgetsid(stream);
  return session >= 0 && session == getsid(0);
}

bool OwnsTerminal(int stream) {
  pid_t foreground = tcgetpgrp(stream);
  return foreground < 0 || foreground == getpgrp();
}

}  // namespace korvat
