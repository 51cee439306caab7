// One edited line from the keyboard or redirected standard input, with
// its echo, beeps and key line.
#include "console/input/line_input.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "console/input/echo.h"
#include "console/input/line_editor.h"
#include "console/output/output.h"
#include "console/terminal/terminal.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// The beep: the character 7.
constexpr std::string_view kBeep = "\a";

// Shows what the editor changed: the echo on the screen, the cursor shape,
// the function-key line, and the beeps on standard output.
class EditorScreen {
 public:
  EditorScreen(ConsoleOutput& output, Screen* screen)
      : output_(output),
        terminal_(output.terminal()),
        screen_(screen),
        echo_(EchoColumn(output, screen) - 1,
              screen != nullptr ? terminal_.EchoRowWidth() : kLineWidth) {
    if (screen_ != nullptr) {
      screen_->EchoStartsAt(EchoColumn(output, screen));
      terminal_.SetCursorShape(false);
      terminal_.SetEchoRows(&echo_);  // a resize lays the line out again
    }
  }
  ~EditorScreen() { Done(); }
  EditorScreen(const EditorScreen&) = delete;
  EditorScreen& operator=(const EditorScreen&) = delete;

  // The line is no longer edited: the run ends, or it was accepted.
  void Done() {
    if (screen_ != nullptr) terminal_.SetEchoRows(nullptr);
  }

  void Show(LineEditor& editor) {
    ScreenUpdate update = editor.TakeUpdate();
    for (int i = 0; i < update.beeps; ++i)
      terminal_.StandardOutput().Write(kBeep);
    for (int i = 0; i < update.key_line_flips; ++i) terminal_.FlipKeyLine();
    if (screen_ == nullptr) {
      BeepAfterChange(update);
      return;
    }
    if (update.mode_changed) terminal_.SetCursorShape(editor.insert_mode());
    echo_.Show(editor.line(), editor.cursor(), update, *screen_);
    BeepAfterChange(update);
  }

  // The break message is written next, right after the typed text.
  void StandAfterText(const LineEditor& editor) {
    if (screen_ == nullptr) return;
    echo_.StandAfterText(editor.line(), *screen_);
  }

  void Finish() {
    if (screen_ != nullptr) terminal_.DefaultCursorShape();
  }

  // The program was stopped and continued: the echo's row again, with the
  // prompt before it, in rows `row_width` wide, and the cursor shape.
  void Redraw(const LineEditor& editor, int row_width, bool on_own_row) {
    if (screen_ == nullptr) return;
    echo_.Redraw(output_.CurrentRowText(), editor.line(), editor.cursor(),
                 row_width, on_own_row, *screen_);
    terminal_.SetCursorShape(editor.insert_mode());
  }

 private:
  // The column where the echo starts: after the output on a screen that is
  // standard output's, at the start of a row on the keyboard's own.
  static int EchoColumn(ConsoleOutput& output, const Screen* screen) {
    return screen != nullptr && output.terminal().OutputIsConsole()
               ? output.CurrentColumn()
               : 1;
  }

  // A refused key after pending characters beeps once they are shown.
  void BeepAfterChange(const ScreenUpdate& update) {
    for (int i = 0; i < update.beeps_after_change; ++i) {
      terminal_.StandardOutput().Write(kBeep);
    }
  }

  ConsoleOutput& output_;
  Terminal& terminal_;
  Screen* screen_;
  EchoRenderer echo_;
};

// What a signal that wakes the wait for a key asks for while a line is
// edited: the line drawn again after the program was continued, a resize
// followed; all shown at once.
class EditedLineInterruption final : public Interruption, public LineRedraw {
 public:
  EditedLineInterruption(ConsoleOutput& output, const LineEditor& editor,
                         EditorScreen& screen)
      : output_(output), editor_(editor), screen_(screen) {}

  void Follow() override {
    output_.terminal().FollowContinuation(this);
    output_.Flush();
  }
  // Continued in the background, the wait looks for the foreground five
  // times a second.
  int FollowEveryMilliseconds() const override {
    constexpr int kForegroundLookMilliseconds = 200;
    return output_.terminal().AwaitsForeground() ? kForegroundLookMilliseconds
                                                 : -1;
  }
  void Redraw(int row_width, bool on_own_row) override {
    screen_.Redraw(editor_, row_width, on_own_row);
  }

 private:
  ConsoleOutput& output_;
  const LineEditor& editor_;
  EditorScreen& screen_;
};

// One key from the keyboard fed to the editor, or bytes of redirected input
// as far as `extent` lets them go; false once the input has ended.
bool FeedNextInput(Terminal& terminal, RedirectedFeed& feed,
                   Interruption& interruption, LineEditor& editor,
                   FeedExtent extent) {
  if (terminal.InputIsConsole()) {
    std::optional<Key> key = terminal.Keyboard().Next(&interruption);
    if (!key) return false;
    editor.Feed(ActionOfKey(*key), terminal.Keyboard().KeyWaiting());
    return true;
  }
  RedirectedInput& input = terminal.StandardInput();
  std::span<const uint8_t> bytes = input.BufferedBytes();
  if (bytes.empty()) return false;
  input.Take(FeedRedirectedBytes(feed, editor, bytes, extent));
  return true;
}

// Whether the next key or byte is there already, so that reading it does
// not wait.
bool InputWaiting(Terminal& terminal) {
  if (terminal.InputIsConsole()) return terminal.Keyboard().KeyWaiting();
  return terminal.StandardInput().HasBufferedBytes();
}

}  // namespace

EditedLine ReadEditedLine(ConsoleOutput& output, RedirectedFeed& feed,
                          FailurePoint where) {
  Terminal& terminal = output.terminal();
  if (terminal.InputIsConsole()) terminal.EnterRawMode();
  LineEditor editor;
  Screen* echo_screen = terminal.EchoScreen();
  EditorScreen screen(output, echo_screen);
  // Without an echo only the beeps and the key-line flips are shown, and
  // their number is all that counts: redirected bytes then go in as far
  // as the end of the line between two showings.
  FeedExtent extent =
      echo_screen != nullptr ? FeedExtent::kOneChange : FeedExtent::kWholeLine;
  EditedLineInterruption interruption(output, editor, screen);
  while (editor.state() == LineEditor::State::kEditing) {
    screen.Show(editor);
    // All out before a wait, and a continuation that came while no key was
    // awaited is followed too.
    if (!InputWaiting(terminal)) interruption.Follow();
    if (!FeedNextInput(terminal, feed, interruption, editor, extent)) {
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
  // The keyboard stays raw after the line: keys typed before the next one
  // are kept as they were typed (ReleaseKeyboard).
  screen.Finish();
  screen.Done();
  if (terminal.OutputIsConsole()) {
    output.FollowEcho(editor.line().size());
  } else {
    output.WriteText(
        editor.line());  // the accepted line, once, to standard output
    // The line end that follows it is shown on the keyboard's screen too.
    if (echo_screen != nullptr) echo_screen->NextRow();
  }
  EditedLine accepted;
  accepted.length = editor.line().size();
  std::memcpy(accepted.text, editor.line().data(), accepted.length);
  return accepted;
}

void NoteReadFailure(const RedirectedInput& input) {
  if (input.ReadError() == 0) return;
  WriteAll(kStandardErrorStream, "korvat: standard input: cannot be read: " +
                                     WriteErrorText(input.ReadError()) + "\n");
}

void NoteLoneLineFeeds(const RedirectedFeed& feed) {
  const size_t count = feed.lone_line_feeds;
  if (count == 0) return;
  WriteAll(kStandardErrorStream,
           "korvat: standard input: " + std::to_string(count) +
               (count == 1 ? " line feed" : " line feeds") +
               " without a carriage return, passed over: an answer ends only"
               " at a carriage return, so the text on either side of each"
               " line feed was one answer (see korvat(1), TYPING ANSWERS)\n");
}

}  // namespace korvat
