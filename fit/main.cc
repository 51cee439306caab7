#include "errors/console_flags.h"
#include "errors/run_end.h"

int main() {
  korvat::TakeConsoleFlags();
  korvat::InstallSignalHandlers();
  korvat::EndProgram();
}
