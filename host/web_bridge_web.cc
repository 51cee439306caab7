// The bridge from the web platform files to the JavaScript host.
#include "host/web_bridge_web.h"

#include <emscripten.h>

// Each call goes to Module.korvatHost; see web/page.js and web/host_node.js
// for the two sides that provide it. The bodies are JavaScript, which the
// C++ formatter would break apart.
// clang-format off

EM_JS(int, korvat_host_is_terminal, (int stream), {
  return Module['korvatHost'].isTerminal(stream) ? 1 : 0;
});

// 0 when every byte was written, else the failure's code (WebWriteResult).
EM_JS(int, korvat_host_write, (int stream, const char* bytes, size_t length), {
  return Module['korvatHost'].write(stream, HEAPU8.subarray(bytes, bytes + length)) || 0;
});

// The bytes, or -1 at the end of input; 0 when the time ran out.
EM_ASYNC_JS(int, korvat_host_read, (uint8_t* buffer, int size, int milliseconds), {
  const bytes = await Module['korvatHost'].readBytes(size, milliseconds);
  if (bytes === null) return -1;
  HEAPU8.set(bytes, buffer);
  return bytes.length;
});

EM_JS(int, korvat_host_bytes_waiting, (), {
  return Module['korvatHost'].bytesWaiting();
});

EM_JS(void, korvat_host_discard_bytes, (), {
  Module['korvatHost'].discardBytes();
});

EM_JS(int, korvat_host_columns, (), {
  return Module['korvatHost'].columns();
});

EM_JS(int, korvat_host_rows, (), {
  return Module['korvatHost'].rows();
});

EM_JS(int, korvat_host_echo_stream, (), {
  return Module['korvatHost'].echoStream();
});

// The arrays are copied: they are views of the program's memory.
EM_JS(void, korvat_host_show_fit, (const float* x, const float* y, size_t count,
                                   float intercept, float slope), {
  const host = Module['korvatHost'];
  if (!host.showFit) return;
  host.showFit(HEAPF32.slice(x >> 2, (x >> 2) + count),
               HEAPF32.slice(y >> 2, (y >> 2) + count), intercept, slope);
});
// clang-format on

namespace korvat {

bool WebStreamIsTerminal(int stream) {
  return korvat_host_is_terminal(stream) != 0;
}

int WebWrite(int stream, std::string_view bytes) {
  if (bytes.empty()) return 0;
  return korvat_host_write(stream, bytes.data(), bytes.size());
}

WebKeyBytes WebReadKeyBytes(uint8_t* buffer, size_t size, int milliseconds) {
  int got = korvat_host_read(buffer, static_cast<int>(size), milliseconds);
  if (got < 0) return {WebKeyBytes::kEnded};
  if (got == 0) return {WebKeyBytes::kTimedOut};
  return {WebKeyBytes::kRead, static_cast<size_t>(got)};
}

size_t WebKeyBytesWaiting() {
  return static_cast<size_t>(korvat_host_bytes_waiting());
}

void WebDiscardKeyBytes() { korvat_host_discard_bytes(); }

bool WebScreenSize(int& rows, int& columns) {
  int host_rows = korvat_host_rows();
  int host_columns = korvat_host_columns();
  if (host_rows <= 0 || host_columns <= 0) return false;
  rows = host_rows;
  columns = host_columns;
  return true;
}

int WebEchoStream() { return korvat_host_echo_stream(); }

void WebShowFit(const float* x, const float* y, size_t count, float intercept,
                float slope) {
  korvat_host_show_fit(x, y, count, intercept, slope);
}

}  // namespace korvat
