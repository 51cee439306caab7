// The program's stream numbers for the Windows system's handles.
#include "host/handles_windows.h"

#include <atomic>

namespace korvat {
namespace {

// Streams 0 to 2 are the standard handles, taken when asked for: another
// part of the program may have replaced one. The rest are kept here; the
// console's end of the run reads them from another thread, hence atomic.
constexpr int kFirstNumbered = 3;
constexpr int kNumbered = 8;  // the data file, the console screen, spares
std::atomic<HANDLE> numbered[kNumbered];

constexpr DWORD kStandardHandles[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE,
                                      STD_ERROR_HANDLE};

}  // namespace

HANDLE HandleOf(int stream) {
  if (stream >= 0 && stream < kFirstNumbered) {
    HANDLE handle = GetStdHandle(kStandardHandles[stream]);
    return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
  }
  int index = stream - kFirstNumbered;
  if (index < 0 || index >= kNumbered) return INVALID_HANDLE_VALUE;
  HANDLE handle = numbered[index].load();
  return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

int NumberHandle(HANDLE handle) {
  for (int index = 0; index < kNumbered; ++index) {
    HANDLE empty = nullptr;
    if (numbered[index].compare_exchange_strong(empty, handle)) {
      return index + kFirstNumbered;
    }
  }
  return -1;
}

HANDLE ReleaseNumber(int stream) {
  int index = stream - kFirstNumbered;
  if (index < 0 || index >= kNumbered) return INVALID_HANDLE_VALUE;
  HANDLE handle = numbered[index].exchange(nullptr);
  return handle == nullptr ? INVALID_HANDLE_VALUE : handle;
}

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace korvat
