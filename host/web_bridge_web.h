// The WebAssembly host's bridge to its JavaScript side: keys, files, screen.
#ifndef KORVAT_HOST_WEB_BRIDGE_WEB_H_
#define KORVAT_HOST_WEB_BRIDGE_WEB_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvat {

// The JavaScript side of the WebAssembly host (web_bridge_web.cc), which the
// web platform files call. It is the object Module.korvatHost: the page's
// terminal emulator in the browser (web/page.js), the process's streams
// under Node (web/host_node.js). Streams are numbered as in write_all_host.h.

// Whether `stream` is a terminal.
bool WebStreamIsTerminal(int stream);

// Why a write failed, as the host tells it: the codes that
// Module.korvatHost.write returns.
enum WebWriteFailure : int {
  kWebWriteClosedPipe = 1,
  kWebWriteNoSpace = 2,
  kWebWriteBadStream = 3,
  kWebWriteTooLarge = 4,
  kWebWriteOther = 5,
};

// Writes all of `bytes` to `stream` before it returns; 0, or the
// WebWriteFailure that dropped the rest.
int WebWrite(int stream, std::string_view bytes);

// What one wait for the keyboard's bytes brought: bytes, nothing within
// the time, or the end of its input.
struct WebKeyBytes {
  enum Result : uint8_t { kRead, kTimedOut, kEnded } result;
  size_t count = 0;
};

// Waits at most `milliseconds` (-1: no limit) for keyboard bytes, then
// takes up to `size` of them into `buffer`. The program sleeps meanwhile:
// the wait unwinds it to the browser's event loop (Asyncify).
WebKeyBytes WebReadKeyBytes(uint8_t* buffer, size_t size, int milliseconds);

// The keyboard bytes waiting to be read.
size_t WebKeyBytesWaiting();

// Drops them.
void WebDiscardKeyBytes();

// The screen's size; false, and nothing changed, when the host cannot tell.
bool WebScreenSize(int& rows, int& columns);

// The stream of the screen where typed text is echoed while standard
// output is redirected and the keyboard is a terminal; -1 for none.
int WebEchoStream();

// Hands the page a finished fit: `count` points (x[i], y[i]) and the line's
// intercept and slope. A host without a plot (Node) takes no notice.
void WebShowFit(const float* x, const float* y, size_t count, float intercept,
                float slope);

}  // namespace korvat

#endif  // KORVAT_HOST_WEB_BRIDGE_WEB_H_
