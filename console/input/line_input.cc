#include "console/input/line_input.h"

#include <cstring>
#include <optional>
#include <span>

#include "console/input/echo.h"
#include "console/input/line_editor.h"
#include "console/output/output.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/redirected_input.h"
#include "console/terminal/terminal.h"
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
        echo_(screen != nullptr && OutputIsConsole() ? CurrentColumn() - 1 : 0,
              screen != nullptr ? EchoRowWidth() : kLineWidth) {
    if (screen_ != nullptr) {
      SetCursorShape(false);
      SetEchoRows(&echo_);  // a resize lays the line out again
    }
  }
  ~EditorScreen() { Done(); }
  EditorScreen(const EditorScreen&) = delete;
  EditorScreen& operator=(const EditorScreen&) = delete;

  // The line is no longer edited: the run ends, or it was accepted.
  void Done() {
    if (screen_ != nullptr) SetEchoRows(nullptr);
  }

  void Show(LineEditor& editor) {
    ScreenUpdate update = editor.TakeUpdate();
    for (int i = 0; i < update.beeps; ++i) StandardOutput().Put(kBeep);
    for (int i = 0; i < update.key_line_flips; ++i) FlipKeyLine();
    if (screen_ == nullptr) {
      BeepAfterChange(update);
      return;
    }
    if (update.mode_changed) SetCursorShape(editor.insert_mode());
    echo_.Show(editor.line(), editor.cursor(), update, *screen_);
    BeepAfterChange(update);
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
  // A refused key after pending characters beeps once they are shown.
  static void BeepAfterChange(const ScreenUpdate& update) {
    for (int i = 0; i < update.beeps_after_change; ++i) {
      StandardOutput().Put(kBeep);
    }
  }

  Screen* screen_;
  EchoRenderer echo_;
};

// One key from the keyboard fed to the editor, or bytes of redirected input
// as far as `extent` lets them go; false once the input has ended.
bool FeedNextInput(bool keyboard, LineEditor& editor, FeedExtent extent) {
  if (keyboard) {
    // A resize that wakes the wait is followed and shown at once.
    std::optional<Key> key = Keyboard().Next(&FlushConsoleOutput);
    if (!key) return false;
    editor.Feed(ActionOfKey(*key), Keyboard().KeyWaiting());
    return true;
  }
  std::span<const uint8_t> bytes = StandardInput().BufferedBytes();
  if (bytes.empty()) return false;
  StandardInput().Take(FeedRedirectedBytes(editor, bytes, extent));
  return true;
}

// Whether the next key or byte is there already, so that reading it does
// not wait.
bool InputWaiting(bool keyboard) {
  if (keyboard) return Keyboard().KeyWaiting();
  return StandardInput().HasBufferedBytes();
}

}  // namespace

EditedLine ReadEditedLine(FailurePoint where) {
  bool keyboard = InputIsConsole();
  if (keyboard) EnterRawMode();
  LineEditor editor;
  Screen* echo_screen = EchoScreen();
  EditorScreen screen(echo_screen);
  // Without an echo only the beeps and the key-line flips are shown, and
  // their number is all that counts: redirected bytes then go in as far
  // as the end of the line between two showings.
  FeedExtent extent =
      echo_screen != nullptr ? FeedExtent::kOneChange : FeedExtent::kWholeLine;
  while (editor.state() == LineEditor::State::kEditing) {
    screen.Show(editor);
    if (!InputWaiting(keyboard)) FlushConsoleOutput();  // all out before a wait
    if (!FeedNextInput(keyboard, editor, extent)) {
      editor.FinishAtEnd();
      screen.Show(editor);
      screen.Done();
      RaiseError(kInputPastEndOfFileError, where);
    }
  }
  screen.Show(editor);
  if (editor.state() == LineEditor::State::kBroken) {
    screen.StandAfterText(editor);
    screen.Done();
    BreakProgram();
  }
  screen.Finish();
  screen.Done();
  if (keyboard) LeaveRawMode();
  if (OutputIsConsole()) {
    FollowEcho(editor.line().size());
  } else {
    WriteText(editor.line());  // the accepted line, once, to standard output
    // The line end that follows it is shown on the keyboard's screen too.
    if (echo_screen != nullptr) echo_screen->NextRow();
  }
  EditedLine accepted;
  accepted.length = editor.line().size();
  std::memcpy(accepted.text, editor.line().data(), accepted.length);
  return accepted;
}

}  // namespace korvat
