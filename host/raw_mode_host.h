// A terminal switched raw and given back: its kept settings, the switch.
#ifndef KORVAT_HOST_RAW_MODE_HOST_H_
#define KORVAT_HOST_RAW_MODE_HOST_H_

#include <csignal>
#include <cstddef>
#include <cstdint>

namespace korvat {

// A terminal switched so that every key or byte reaches the program as it
// comes, without echo, without waiting for a line and without signal keys.
// Three parts of the program take a terminal raw: the line editor (the
// keyboard), the key prompt at the end of the run (the keyboard), and a
// terminal read as the data file. They differ only in what the options
// below name.
struct RawModeOptions {
  // Every byte arrives as it was sent: no CR or NL translation, no
  // stripping of the eighth bit, no flow control sent to the other end, and
  // a break signals nothing. Without it only Enter's translation and XON/XOFF
  // go off, which is all that the key prompt, ended by any key, needs.
  bool untranslated = false;
  // A break on the line reads as a NUL byte, neither ignored nor marked:
  // for a data file that may be a serial line.
  bool break_as_nul = false;
  // The terminal's interrupt key still interrupts (its other signal keys
  // are bytes): for a data file that is the program's own terminal, whose
  // wait the interrupt key ends as it ends every other wait for the data
  // file.
  bool interrupt_key = false;
};

// Whether the switch happened.
enum class RawSwitch : uint8_t {
  kSwitched,    // raw now; Leave gives the settings back
  kNoTerminal,  // nothing translates this stream's bytes: nothing to do
  kRefused,     // a terminal that refused the settings
};

// The settings of one terminal, kept to be given back. Copyable, so that it
// can stand in a record that is reset by assignment.
class RawMode {
 public:
  // Keeps the present settings of terminal `stream`; false when it is no
  // terminal or cannot tell them.
  bool Keep(int stream);

  // Switches the kept terminal raw, from the kept settings. Nothing when
  // none are kept or raw mode is on already. The typed-ahead bytes stay.
  RawSwitch Enter(RawModeOptions options);

  // Keep and Enter at once.
  RawSwitch Switch(int stream, RawModeOptions options);

  // Gives the terminal its kept settings back; nothing when raw mode is
  // off. Async-signal-safe.
  void Leave();

  // While the program is stopped by job control: Suspend gives the kept
  // settings back when raw mode is on, and Resume takes raw mode again as
  // the last Enter took it, whether Suspend gave it back or a stop that the
  // program never saw (SIGSTOP, SIGTTIN, SIGTTOU) left it to whoever ran
  // meanwhile; nothing when raw mode was off. Async-signal-safe, as the
  // stop and its continuation are signals; the caller blocks the signals
  // that give the settings back while Resume switches.
  void Suspend() {
    if (!on()) return;
    Leave();
    suspended_ = 1;
  }
  void Resume() {
    if (!suspended_ && !on()) return;
    suspended_ = 0;
    on_ = 0;
    Enter(options_);
  }

  bool kept() const { return kept_; }
  bool on() const { return on_ != 0; }

  // Of the kept settings: the erase key's code (0 without kept settings),
  // and whether Enter typed in canonical mode arrives as a line feed.
  uint8_t EraseCharacter() const;
  bool TranslatesEnter() const;

  // The bytes waiting in the terminal's input queue now.
  size_t QueuedBytes() const;

 private:
  int stream_ = -1;
  bool kept_ = false;
  volatile sig_atomic_t on_ = 0;
  volatile sig_atomic_t suspended_ = 0;
  RawModeOptions options_;  // of the last Enter, for Resume
  // The host's settings record, opaque here; each host file checks that
  // its record fits.
  alignas(8) unsigned char saved_[128] = {};
};

// Drops the keys typed on terminal `stream` and not read yet.
void DiscardTypedInput(int stream);

// Whether `stream` is the terminal that the program's keys come from: its
// controlling terminal on POSIX, the console on Windows.
bool IsOwnTerminal(int stream);

// Whether the program may use terminal `stream`: its process group is the
// terminal's foreground group, or `stream` is no terminal of job control.
// A job continued in the background leaves the terminal to the shell.
// Async-signal-safe.
bool OwnsTerminal(int stream);

}  // namespace korvat

#endif  // KORVAT_HOST_RAW_MODE_HOST_H_
