/*
 * Stream numbers serve directly as POSIX descriptors, whose bytes need no translation.
 */
#include <unistd.h>

#include "errors/streams.h"

namespace korvat {

void KeepStandardStreamsUntranslated() {}

bool StreamIsTerminal(int stream) { return isatty(stream) == 1; }

}  // namespace korvat
