// The Windows host's echo screen: the console's own screen, and its size.
#include <windows.h>

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "host/console_screen_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

class WindowsEchoScreen final : public HostEchoScreen {
 public:
  Screen* Open(OutChannel& standard_output,
               bool on_keyboard_terminal) override {
    // With standard output redirected the echo goes to the console's own
    // screen.
    HANDLE handle = on_keyboard_terminal
                        ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr)
                        : HandleOf(kStandardOutputStream);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    ConsoleScreen& screen = ProgramConsole();
    screen.Open(handle);
    if (!screen.open()) return nullptr;
    // The echo is drawn after the text held for standard output.
    screen.FlushHeldTextWith(
        [](void* held) { static_cast<OutChannel*>(held)->Flush(); },
        &standard_output);
    return &screen;
  }

  bool ReadSize(int& rows, int& columns) override {
    return ProgramConsole().Size(rows, columns);
  }

  // The keyboard reads the console's size events while a line is edited.
  void WatchSize() override {}

  // The keyboard reads the console's size events among its input events
  // and notes them on the console screen.
  bool TakeSizeChange() override { return ProgramConsole().TakeSizeChange(); }
};

}  // namespace

std::unique_ptr<HostEchoScreen> MakeHostEchoScreen() {
  return std::make_unique<WindowsEchoScreen>();
}

}  // namespace korvat
