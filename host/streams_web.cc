// The standard streams in the browser and under Node: which are terminals.
#include "host/streams_host.h"
#include "host/web_bridge_web.h"

namespace korvat {

// The browser and Node hosts write bytes as they are.
void KeepStandardStreamsUntranslated() {}

// The host knows what the streams are; the runtime's own answer calls a
// pipe under Node a terminal.
bool StreamIsTerminal(int stream) { return WebStreamIsTerminal(stream); }

}  // namespace korvat
