#include <windows.h>

#include <atomic>

#include "console/terminal/console_keys_windows.h"
#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/screen.h"
#include "host/console_window_windows.h"
#include "host/handles_windows.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The echo screen on the console window. Text held for standard output
// goes out before each call, so that the program's text and the echo keep
// their order on the one cursor.
class ConsoleScreen final : public Screen {
 public:
  ConsoleScreen(ConsoleWindow& window, OutChannel& standard_output)
      : window_(window), standard_output_(standard_output) {}

  void PutGlyph(uint8_t c) override {
    Before();
    window_.PutGlyph(c);
  }
  void NextRow() override {
    Before();
    window_.NextRow();
  }
  void Down(int rows) override {
    Before();
    window_.Down(rows);
  }
  void Up(int rows) override {
    Before();
    window_.Up(rows);
  }
  void ToColumn(int column) override {
    Before();
    window_.ToColumn(column);
  }
  void KeepLastRowOut(int) override {
    Before();
    window_.KeepLastRowOut();
  }
  void ScrollWholeScreen() override { window_.ScrollWholeWindow(); }
  void ShowKeyLine(int row, std::string_view text) override {
    Before();
    window_.ShowKeyLine(row, text);
  }
  void ClearKeyLine(int row) override {
    Before();
    window_.ClearKeyLine(row);
  }
  void ClearToScreenEnd() override {
    Before();
    window_.ClearToWindowEnd();
  }
  void SetCursorShape(CursorShape shape) override {
    switch (shape) {
      case CursorShape::kTerminalDefault:
        window_.SetCursor(ConsoleCursor::kStart);
        return;
      case CursorShape::kOverwrite:
        window_.SetCursor(ConsoleCursor::kOverwrite);
        return;
      case CursorShape::kInsert:
        window_.SetCursor(ConsoleCursor::kInsert);
        return;
    }
  }
  void Flush() override {}
  void Restore() override { window_.Restore(); }

 private:
  void Before() { standard_output_.Flush(); }

  ConsoleWindow& window_;
  OutChannel& standard_output_;
};

// Set when the keyboard reads a change of the console's size.
std::atomic<bool> size_changed{false};

}  // namespace

Screen* OpenEchoScreen(const ConsoleFlags& flags, OutChannel& standard_output) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (flags.output_is_console) {
    handle = HandleOf(kStandardOutputStream);
  } else if (flags.input_is_console) {
    // Standard output is redirected: the echo goes to the console's own
    // screen.
    handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  }
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  ConsoleWindow& window = ProgramConsole();
  window.Open(handle);
  if (!window.open()) return nullptr;
  static ConsoleScreen screen(window, standard_output);
  return &screen;
}

bool ReadScreenSize(int& rows, int& columns) {
  return ProgramConsole().Size(rows, columns);
}

// The keyboard reads the console's size events while a line is edited.
void WatchScreenSize() {}

bool TakeScreenSizeChange() { return size_changed.exchange(false); }

void NoteScreenSizeChange() { size_changed = true; }

}  // namespace korvat
