#include "console/terminal/terminal.h"

#include <atomic>
#include <csignal>

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/keyboard_host.h"
#include "console/terminal/line_width.h"
#include "errors/console_flags.h"

namespace korvat {
namespace {

// The console is one per process: this mirrors the state of its terminal.
// The screen is also reached by RestoreConsoleTerminal, which may run in a
// signal handler.
std::atomic<Screen*> echo_screen{nullptr};
static_assert(std::atomic<Screen*>::is_always_lock_free);

bool key_line_on = false;     // the Ctrl-T flag
bool key_line_shown = false;  // on the screen now
int screen_rows = 24;
// Set when the program is continued after a stop, from a signal handler.
volatile sig_atomic_t continued = 0;
int screen_columns = 80;
EchoRows* echo_rows = nullptr;  // the line being edited

// The text window: every row but the last.
void SetTextWindow(Screen& screen) {
  if (screen_rows < 2) {
    screen.ScrollWholeScreen();
  } else {
    screen.KeepLastRowOut(screen_rows);
  }
}

void ShowKeyLine(Screen& screen) {
  // A screen of one row has no row outside the text window.
  if (screen_rows < 2) return;
  std::string text = KeyLineText(screen_columns);
  // The trailing blanks are cleared rather than written, so that nothing is
  // ever written into the screen's last cell.
  text.erase(text.find_last_not_of(' ') + 1);
  screen.ShowKeyLine(screen_rows, text);
  key_line_shown = true;
}

void ClearKeyLine(Screen& screen) {
  screen.ClearKeyLine(screen_rows);
  key_line_shown = false;
}

// Outside a typed line the cursor stands where the output goes on, and
// nothing of the program's is below it but an old key line. Just past a
// full row the terminal holds the cursor on the row's last character, so
// the clearing starts on the next row.
void ClearBelowOutput(Screen& screen, int output_column) {
  int offset = output_column - 1;
  if (offset == 0 || offset % screen_columns != 0) {
    screen.ClearToScreenEnd();
    return;
  }
  screen.Down(1);
  screen.ToColumn(1);
  screen.ClearToScreenEnd();
  screen.Up(1);
  screen.ToColumn(screen_columns + 1);
}

}  // namespace

void StartTerminal() {
  if (InputIsConsole()) KeepKeyboardSettings();
  Screen* screen = OpenEchoScreen();
  if (screen == nullptr) return;
  ReadScreenSize(screen_rows, screen_columns);
  echo_screen = screen;
  SetTextWindow(*screen);
  WatchScreenSize();
}

Screen* EchoScreen() { return echo_screen; }

int EchoRowWidth() {
  return screen_columns < kLineWidth ? screen_columns : kLineWidth;
}

void SetEchoRows(EchoRows* rows) { echo_rows = rows; }

void FollowScreenSize(int output_column) {
  if (!TakeScreenSizeChange()) return;
  Screen* screen = echo_screen;
  if (screen == nullptr) return;
  int old_columns = screen_columns;
  ReadScreenSize(screen_rows, screen_columns);
  // The text window is set again from the whole screen, whatever the
  // terminal made of the old one; a cursor on the last row moves up with
  // the text. Then the rows below the text are cleared, the old key line
  // among them wherever the terminal has moved it.
  screen->ScrollWholeScreen();
  SetTextWindow(*screen);
  bool width_changed = screen_columns != old_columns;
  if (echo_rows != nullptr && (width_changed || key_line_shown)) {
    echo_rows->FollowWidth(*screen, screen_columns, EchoRowWidth());
  } else if (key_line_shown) {
    ClearBelowOutput(*screen, output_column);
  }
  if (key_line_shown) ShowKeyLine(*screen);
}

void FlipKeyLine() {
  key_line_on = !key_line_on;
  Screen* screen = echo_screen;
  if (screen == nullptr) return;
  if (key_line_on) {
    ShowKeyLine(*screen);
  } else {
    ClearKeyLine(*screen);
  }
}

std::string KeyLineText(int columns) {
  // Two-digit numbers keep the field at 8 characters; a screen wide enough
  // for a hundred keys still shows 99.
  int keys = columns / 8 < 99 ? columns / 8 : 99;
  std::string text;
  for (int key = 1; key <= keys; ++key) {
    std::string field = std::to_string(key);
    field.resize(8, ' ');  // the empty label, padded, and one blank
    text += field;
  }
  return text;
}

void SetCursorShape(bool insert_mode) {
  Screen* screen = echo_screen;
  if (screen == nullptr) return;
  screen->SetCursorShape(insert_mode ? CursorShape::kInsert
                                     : CursorShape::kOverwrite);
}

void DefaultCursorShape() {
  Screen* screen = echo_screen;
  if (screen != nullptr) screen->SetCursorShape(CursorShape::kTerminalDefault);
}

void EnterRawMode() { EnterKeyboardRawMode(); }

void LeaveRawMode() { LeaveKeyboardRawMode(); }

void RestoreConsoleTerminal() {
  Screen* screen = echo_screen;
  if (screen != nullptr) screen->Restore();
  LeaveKeyboardRawMode();
}

void SuspendConsoleTerminal() {
  Screen* screen = echo_screen;
  if (screen != nullptr) screen->Restore();
  SuspendKeyboardRawMode();
}

void ResumeConsoleTerminal() {
  ResumeKeyboardRawMode();
  continued = 1;
}

void FollowContinuation(void (*draw_line)()) {
  if (!continued) return;
  continued = 0;
  Screen* screen = echo_screen;
  if (screen == nullptr) return;
  // A change of the screen's size meanwhile is followed as any other, by
  // FollowScreenSize. The line may clear to the end of the screen: the key
  // line comes after it.
  SetTextWindow(*screen);
  if (draw_line != nullptr) draw_line();
  if (key_line_shown) ShowKeyLine(*screen);
}

}  // namespace korvat
