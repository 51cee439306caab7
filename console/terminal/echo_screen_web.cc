#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"
#include "host/web_bridge_web.h"

namespace korvat {
namespace {

// The echo screen while standard output is redirected (under Node only).
OutChannel echo_terminal(-1);

}  // namespace

// The page's terminal emulator, like a terminal under Node, takes the
// escape sequences of a VtScreen, and its text in UTF-8.
Screen* OpenEchoScreen(const ConsoleFlags& flags, OutChannel& standard_output) {
  OutChannel* channel = nullptr;
  if (flags.output_is_console) {
    channel = &standard_output;
  } else if (flags.input_is_console) {
    int stream = WebEchoStream();
    if (stream >= 0) {
      echo_terminal.set_stream(stream);
      channel = &echo_terminal;
    }
  }
  if (channel == nullptr) return nullptr;
  VtDialect dialect;
  dialect.utf8 = true;
  dialect.linux_console = false;
  static VtScreen screen(*channel, dialect);
  return &screen;
}

bool ReadScreenSize(int& rows, int& columns) {
  return WebScreenSize(rows, columns);
}

// The page's terminal keeps its size for the whole run.
void WatchScreenSize() {}

bool TakeScreenSizeChange() { return false; }

}  // namespace korvat
