// The browser's and Node's wait for the keyboard's bytes, from the host.
#include "console/terminal/key_reader.h"
#include "console/terminal/key_reader_host.h"
#include "host/web_bridge_web.h"

namespace korvat {

// The keyboard is the host's one stream of keys, whatever `stream` says.
KeyBytes ReadKeyBytes(int, uint8_t* buffer, size_t size, int milliseconds) {
  WebKeyBytes got = WebReadKeyBytes(buffer, size, milliseconds);
  switch (got.result) {
    case WebKeyBytes::kRead:
      return {KeyBytesResult::kRead, got.count};
    case WebKeyBytes::kTimedOut:
      return {KeyBytesResult::kTimedOut};
    case WebKeyBytes::kEnded:
      break;
  }
  return {KeyBytesResult::kEnded};
}

bool KeyBytesWaiting(int) { return WebKeyBytesWaiting() > 0; }

}  // namespace korvat
