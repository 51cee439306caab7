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
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "host/write_all_host.h"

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

  // The program was stopped and continued: the echo's row again, with the
  // prompt before it, and the cursor shape.
  void Redraw(const LineEditor& editor) {
    if (screen_ == nullptr) return;
    echo_.Redraw(CurrentRowText(), editor.line(), editor.cursor(), *screen_);
    SetCursorShape(editor.insert_mode());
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

// The line being edited and its screen, for a signal that wakes the wait
// for a key; null between lines.
const LineEditor* edited_line = nullptr;
EditorScreen* edited_screen = nullptr;

// What a signal that wakes the wait asks for: the line drawn again after
// the program was continued, a resize followed; all shown at once.
void RedrawEditedLine() {
  if (edited_line != nullptr) edited_screen->Redraw(*edited_line);
}

void FollowInterruption() {
  FollowContinuation(&RedrawEditedLine);
  FlushConsoleOutput();
}

// One key from the keyboard fed to the editor, or bytes of redirected input
// as far as `extent` lets them go; false once the input has ended.
bool FeedNextInput(bool keyboard, LineEditor& editor, FeedExtent extent) {
  if (keyboard) {
    std::optional<Key> key = Keyboard().Next(&FollowInterruption);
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

// The note of redirected answers with lone line feeds, which end no
// answer: a run that stops at its first question says why.
void NoteLoneLineFeeds() {
  if (LoneLineFeedsFed() == 0) return;
  WriteAll(kStandardErrorStream,
           "korvat: standard input: answers end at a carriage return, not at "
           "a line feed\n");
}

}  // namespace

EditedLine ReadEditedLine(FailurePoint where) {
  bool keyboard = InputIsConsole();
  if (keyboard) EnterRawMode();
  static bool note_installed = false;
  if (!keyboard && !note_installed) {
    InstallRunEndNote(RunEndNote::kStandardInput, &NoteLoneLineFeeds);
    note_installed = true;
  }
  LineEditor editor;
  Screen* echo_screen = EchoScreen();
  EditorScreen screen(echo_screen);
  // Without an echo only the beeps and the key-line flips are shown, and
  // their number is all that counts: redirected bytes then go in as far
  // as the end of the line between two showings.
  FeedExtent extent =
      echo_screen != nullptr ? FeedExtent::kOneChange : FeedExtent::kWholeLine;
  edited_line = &editor;
  edited_screen = &screen;
  while (editor.state() == LineEditor::State::kEditing) {
    screen.Show(editor);
    // All out before a wait, and a continuation that came while no key was
    // awaited is followed too.
    if (!InputWaiting(keyboard)) FollowInterruption();
    if (!FeedNextInput(keyboard, editor, extent)) {
      editor.FinishAtEnd();
      screen.Show(editor);
      screen.Done();
      RaiseError(kInputPastEndOfFileError, where);
    }
  }
  edited_line = nullptr;
  edited_screen = nullptr;
  screen.Show(editor);
  if (editor.state() == LineEditor::State::kBroken) {
    screen.StandAfterText(editor);
    screen.Done();
    BreakProgram();
  }
  // The keyboard stays raw after the line: keys typed before the next one
  // are kept as they were typed (ReleaseKeyboard).
  screen.Finish();
  screen.Done();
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
