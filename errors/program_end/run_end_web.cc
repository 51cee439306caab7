// The browser's and Node's end of the run: the pause and the one key.
#include <emscripten.h>

#include "errors/program_end/run_end.h"
#include "errors/program_end/run_end_host.h"
#include "host/web_bridge_web.h"

namespace korvat {
namespace {

// How long the rest of a key's escape sequence may take to arrive.
constexpr int kSequenceWaitMilliseconds = 50;

}  // namespace

// The program sleeps in the event loop, which goes on drawing and taking
// keys meanwhile.
void Pause(int milliseconds) {
  emscripten_sleep(static_cast<unsigned>(milliseconds));
}

bool AwaitOneKey(bool) {
  uint8_t byte = 0;
  WebKeyBytes got = WebReadKeyBytes(&byte, 1, -1);
  if (got.result == WebKeyBytes::kRead && byte == 0x1B) {
    // The rest of a sequence follows at once; a lone Esc has nothing after it.
    while (WebReadKeyBytes(&byte, 1, kSequenceWaitMilliseconds).result ==
           WebKeyBytes::kRead) {
    }
  }
  return true;
}

// No signal reaches a WebAssembly program: a page that closes takes the run
// with it, and under Node the process ends without the program's help.
void InstallSignalHandlers(RunSignals&) {}

// A failed write in the browser or under Node is only that write's error.
void IgnoreWriteSignals() {}

}  // namespace korvat
