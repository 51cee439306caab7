#include "host/web_bridge_web.h"
#include "host/write_all_host.h"

namespace korvat {

// Straight to the host: in the browser the terminal emulator gets every
// byte at once, without the line buffering of the runtime's own terminal.
void WriteAll(int stream, std::string_view bytes) { WebWrite(stream, bytes); }

}  // namespace korvat
