#include "errors/console_flags.h"

#include <csignal>
#include <cstdlib>
#include <string_view>

#include "host/streams_host.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// Shared state of the run, fixed at start; read by the end of the run from
// a signal handler too.
volatile sig_atomic_t input_is_console = 0;
volatile sig_atomic_t output_is_console = 0;

bool NamesUtf8(std::string_view locale) {
  for (std::string_view name : {"UTF-8", "utf-8", "UTF8", "utf8"}) {
    if (locale.find(name) != std::string_view::npos) return true;
  }
  return false;
}

bool ReadLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return NamesUtf8(value);
  }
  return false;
}

}  // namespace

void TakeConsoleFlags() {
  SetConsoleFlags(StreamIsTerminal(kStandardInputStream),
                  StreamIsTerminal(kStandardOutputStream));
}

void SetConsoleFlags(bool input, bool output) {
  input_is_console = input ? 1 : 0;
  output_is_console = output ? 1 : 0;
}

bool InputIsConsole() { return input_is_console != 0; }
bool OutputIsConsole() { return output_is_console != 0; }

bool LocaleIsUtf8() {
  static const bool utf8 = ReadLocale();
  return utf8;
}

}  // namespace korvat
