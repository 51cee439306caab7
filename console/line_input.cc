#include "console/line_input.h"

#include <optional>

#include "console/echo.h"
#include "console/line_editor.h"
#include "console/out_channel.h"
#include "console/output.h"
#include "console/redirected_input.h"
#include "console/terminal.h"
#include "errors/console_flags.h"
#include "errors/error_numbers.h"
#include "errors/run_end.h"

namespace korvat {
namespace {

constexpr char kBeep = 7;

// Shows what the editor changed: the echo on the screen, the cursor shape,
// the function-key line, and the beeps on standard output.
class EditorScreen {
 public:
  explicit EditorScreen(Screen* screen)
      : screen_(screen),
        echo_(OutputIsConsole() ? CurrentColumn() - 1 : 0, EchoRowWidth()) {
    if (screen_ != nullptr) SetCursorShape(false);
  }

  void Show(LineEditor& editor) {
    ScreenUpdate update = editor.TakeUpdate();
    for (int i = 0; i < update.beeps; ++i) StandardOutput().Put(kBeep);
    for (int i = 0; i < update.key_line_flips; ++i) FlipKeyLine();
    if (screen_ == nullptr) return;
    if (update.mode_changed) SetCursorShape(editor.insert_mode());
    echo_.Show(editor.line(), editor.cursor(), update, *screen_);
  }

  // The break message is written next, right after the typed text.
  void StandAfterText(const LineEditor& editor) {
    if (screen_ == nullptr) return;
    echo_.StandAfterText(editor.line(), *screen_);
  }

  void Finish() {
    if (screen_ != nullptr) DefaultCursorShape();
  }

 private:
  Screen* screen_;
  EchoRenderer echo_;
};

// One key from the keyboard, or one byte of redirected input, fed to the
// editor; false once the input has ended.
bool FeedNextInput(LineEditor& editor) {
  if (InputIsConsole()) {
    // A resize that wakes the wait is followed and shown at once.
    std::optional<Key> key = Keyboard().Next(&FlushConsoleOutput);
    if (!key) return false;
    editor.Feed(ActionOfKey(*key), Keyboard().KeyWaiting());
    return true;
  }
  for (;;) {
    int byte = StandardInput().NextByte();
    if (byte < 0) return false;
    std::optional<EditInput> input =
        ActionOfRedirectedByte(static_cast<uint8_t>(byte));
    if (!input) continue;  // byte 10 is passed over
    editor.Feed(*input, true);
    return true;
  }
}

// Whether the next key or byte is there already, so that reading it does
// not wait.
bool InputWaiting() {
  if (InputIsConsole()) return Keyboard().KeyWaiting();
  return StandardInput().HasBufferedBytes();
}

}  // namespace

std::string ReadEditedLine(FailurePoint where) {
  if (InputIsConsole()) EnterRawMode();
  LineEditor editor;
  EditorScreen screen(EchoScreen());
  while (editor.state() == LineEditor::State::kEditing) {
    screen.Show(editor);
    if (!InputWaiting()) FlushConsoleOutput();  // all out before a wait
    if (!FeedNextInput(editor)) {
      editor.FinishAtEnd();
      screen.Show(editor);
      RaiseError(kInputPastEndOfFileError, where);
    }
  }
  screen.Show(editor);
  if (editor.state() == LineEditor::State::kBroken) {
    screen.StandAfterText(editor);
    BreakProgram();
  }
  screen.Finish();
  if (InputIsConsole()) LeaveRawMode();
  if (OutputIsConsole()) {
    FollowEcho(editor.line().size());
  } else {
    WriteText(editor.line());  // the accepted line, once, to standard output
    // The line end that follows it is shown on the keyboard's screen too.
    if (EchoScreen() != nullptr) EchoScreen()->NextRow();
  }
  return editor.line();
}

}  // namespace korvat
