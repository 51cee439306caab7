// The POSIX host's standard streams: untranslated, and which are terminals.
#include <unistd.h>

#include "host/streams_host.h"

namespace korvat {

void KeepStandardStreamsUntranslated() {}

bool StreamIsTerminal(int stream) { return isatty(stream) == 1; }

}  // namespace korvat
