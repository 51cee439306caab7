// The console's terminal: the text window, the function-key line, the
// cursor shape, resizes and continuations, raw mode.
#include "console/terminal/terminal.h"

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/keyboard_host.h"
#include "console/terminal/line_width.h"
#include "host/raw_mode_host.h"

namespace korvat {

namespace {

// The rows that the function-key line needs: its own, and a text window of
// two rows above it, since a terminal takes no scrolling region of one row.
constexpr int kKeyLineScreenRows = 3;

// How long a terminal's reply is awaited: a terminal answers at once, a
// remote one after the network's round trip. A reply that comes later is
// still taken out of the keys.
constexpr int kReplyWaitMilliseconds = 400;

}  // namespace

// The text window: every row but the last, on a screen tall enough to keep
// a row out.
void Terminal::SetTextWindow(Screen& screen) {
  if (screen_rows_ < kKeyLineScreenRows) {
    screen.ScrollWholeScreen();
  } else {
    screen.KeepLastRowOut(screen_rows_);
  }
}

void Terminal::ShowKeyLine(Screen& screen) {
  // A screen too low for it has no row outside the text window: the key
  // line waits, on, for a screen tall enough.
  // (A key line shown before the screen shrank was cleared with the rows
  // below the text.)
  if (screen_rows_ < kKeyLineScreenRows) {
    key_line_shown_ = false;
    return;
  }
  std::string text = KeyLineText(screen_columns_);
  // The trailing blanks are cleared rather than written, so that nothing is
  // ever written into the screen's last cell.
  text.erase(text.find_last_not_of(' ') + 1);
  screen.ShowKeyLine(screen_rows_, text);
  key_line_shown_ = true;
}

void Terminal::ClearKeyLine(Screen& screen) {
  screen.ClearKeyLine(screen_rows_);
  key_line_shown_ = false;
}

// Outside a typed line the cursor stands where the output goes on, and
// nothing of the program's is below it but an old key line. Just past a
// full row the terminal holds the cursor on the row's last character, so
// the clearing starts on the next row.
void Terminal::ClearBelowOutput(Screen& screen, int output_column) {
  int offset = output_column - 1;
  if (offset == 0 || offset % screen_columns_ != 0) {
    screen.ClearToScreenEnd();
    return;
  }
  screen.Down(1);
  screen.ToColumn(1);
  screen.ClearToScreenEnd();
  screen.Up(1);
  screen.ToColumn(screen_columns_ + 1);
}

Terminal::Terminal(ConsoleFlags flags)
    : flags_(flags),
      on_host_(true),
      output_(standard_output_),
      keys_(nullptr),
      standard_input_(kStandardInputStream) {}

Terminal::Terminal(ConsoleFlags flags, const Parts& parts)
    : flags_(flags),
      on_host_(false),
      output_(parts.output),
      keys_(&parts.keys),
      own_screen_(parts.echo_screen),
      standard_input_(parts.input_stream) {
  screen_rows_ = parts.rows;
  screen_columns_ = parts.columns;
}

void Terminal::Start() {
  if (!on_host_) {
    echo_screen_ = own_screen_;
    if (own_screen_ != nullptr) SetTextWindow(*own_screen_);
    return;
  }
  host_keyboard_ = OpenHostKeyboard();
  host_screen_ = MakeHostEchoScreen();
  if (InputIsConsole()) host_keyboard_->KeepSettings();
  // The keyboard is reachable by the end of the run, from a signal too,
  // once its settings are whole.
  keyboard_ = host_keyboard_.get();
  // Standard output when it is the console's, else the keyboard's own
  // terminal when the keys come from one, else none.
  if (!OutputIsConsole() && !InputIsConsole()) return;
  Screen* screen = host_screen_->Open(standard_output_, !OutputIsConsole());
  if (screen == nullptr) return;
  host_screen_->ReadSize(screen_rows_, screen_columns_);
  echo_screen_ = screen;
  SetTextWindow(*screen);
  host_screen_->WatchSize();
}

int Terminal::EchoRowWidth() const {
  // A screen that cannot move across rows shows the line, with the text
  // before it, on one row.
  Screen* screen = echo_screen_;
  if (screen != nullptr && !screen->MovesAcrossRows()) {
    return Screen::kOneRowColumns;
  }
  return screen_columns_ < kLineWidth ? screen_columns_ : kLineWidth;
}

void Terminal::FollowScreenSize(int output_column) {
  if (host_screen_ == nullptr || !host_screen_->TakeSizeChange()) return;
  int rows = screen_rows_;
  int columns = screen_columns_;
  host_screen_->ReadSize(rows, columns);
  FollowNewSize(rows, columns, output_column);
}

void Terminal::FollowNewSize(int rows, int columns, int output_column) {
  Screen* screen = echo_screen_;
  if (screen == nullptr) return;
  int old_columns = screen_columns_;
  screen_rows_ = rows;
  screen_columns_ = columns;
  // The text window is set again from the whole screen, whatever the
  // terminal made of the old one; a cursor on the last row moves up with
  // the text. Then the rows below the text are cleared, the old key line
  // among them wherever the terminal has moved it.
  screen->ScrollWholeScreen();
  SetTextWindow(*screen);
  bool width_changed = screen_columns_ != old_columns;
  if (echo_rows_ != nullptr && (width_changed || key_line_shown_)) {
    ResizedRows resized =
        AskCursorPosition(*screen, old_columns, width_changed);
    rows_kept_ = echo_rows_->FollowWidth(*screen, screen_columns_,
                                         EchoRowWidth(), resized);
  } else if (key_line_shown_) {
    ClearBelowOutput(*screen, output_column);
  }
  if (key_line_on_) ShowKeyLine(*screen);
}

void Terminal::FlipKeyLine() {
  key_line_on_ = !key_line_on_;
  Screen* screen = echo_screen_;
  if (screen == nullptr) return;
  if (key_line_on_) {
    ShowKeyLine(*screen);
  } else if (key_line_shown_) {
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

void Terminal::SetCursorShape(bool insert_mode) {
  Screen* screen = echo_screen_;
  if (screen == nullptr) return;
  screen->SetCursorShape(insert_mode ? CursorShape::kInsert
                                     : CursorShape::kOverwrite);
}

void Terminal::DefaultCursorShape() {
  Screen* screen = echo_screen_;
  if (screen != nullptr) screen->SetCursorShape(CursorShape::kTerminalDefault);
}

// The cursor shape, to be given back as it was; the name, by which xterm
// is known to keep its rows on a resize. Both questions are followed by
// one that every terminal answers: once its reply is in, a terminal that
// has not answered the others does not know them.
void Terminal::AskTerminal(Screen& screen) {
  const uint8_t questions =
      screen.Askable() & (QuestionBit(TerminalQuestion::kCursorShape) |
                          QuestionBit(TerminalQuestion::kTerminalName));
  if (questions == 0) return;
  KeySource& keys = Keyboard();
  const uint8_t asked =
      questions | QuestionBit(TerminalQuestion::kDeviceAttributes);
  keys.ExpectReplies(asked);
  screen.Ask(asked);
  bool answered = keys.AwaitReply(TerminalQuestion::kDeviceAttributes,
                                  kReplyWaitMilliseconds);
  int first = 0;
  int second = 0;
  if (keys.Reply(TerminalQuestion::kCursorShape, first, second)) {
    screen.KeepOwnCursorShape(first);
  }
  if (keys.Reply(TerminalQuestion::kTerminalName, first, second)) {
    rows_kept_ = first == 1;
  }
  if (answered) {
    keys.StopAwaiting(QuestionBit(TerminalQuestion::kCursorShape) |
                      QuestionBit(TerminalQuestion::kTerminalName));
  }
}

// After a change of width, where the terminal has put the cursor: what it
// did with the line being edited shows in the cursor's column. With the
// width unchanged both kinds of terminal leave the rows as they were, and
// nothing is asked.
ResizedRows Terminal::AskCursorPosition(Screen& screen, int old_columns,
                                        bool width_changed) {
  ResizedRows rows;
  rows.old_columns = old_columns;
  rows.kept = rows_kept_ || screen.KeepsRows();
  const uint8_t position = QuestionBit(TerminalQuestion::kCursorPosition);
  if (!width_changed || (screen.Askable() & position) == 0 ||
      !InputIsConsole()) {
    return rows;
  }
  KeySource& keys = Keyboard();
  keys.ExpectReplies(position);
  screen.Ask(position);
  if (keys.AwaitReply(TerminalQuestion::kCursorPosition,
                      kReplyWaitMilliseconds)) {
    keys.Reply(TerminalQuestion::kCursorPosition, rows.cursor_row,
               rows.cursor_column);
  }
  return rows;
}

void Terminal::EnterRawMode() {
  HostKeyboard* keyboard = keyboard_;
  if (keyboard == nullptr) return;
  keyboard->EnterRawMode();
  Screen* screen = echo_screen_;
  if (screen == nullptr || !InputIsConsole()) return;
  if (!keys_taken_) {
    keys_taken_ = true;
    AskTerminal(*screen);
  }
  screen->SendAltAsEscape();
}

void Terminal::LeaveRawMode() {
  if (HostKeyboard* keyboard = keyboard_) keyboard->LeaveRawMode();
}

void Terminal::SetEchoRows(EchoRows* rows) {
  echo_rows_ = rows;
  Screen* screen = echo_screen_;
  if (rows == nullptr && screen != nullptr) screen->ForgetTextEnd();
}

void Terminal::Restore() {
  Screen* screen = echo_screen_;
  if (screen != nullptr) {
    screen->MovePastText(true);
    screen->Restore();
  }
  if (HostKeyboard* keyboard = keyboard_) keyboard->LeaveRawMode();
}

bool Terminal::InForeground() const {
  if (!on_host_) return true;
  if (InputIsConsole()) return OwnsTerminal(kStandardInputStream);
  if (OutputIsConsole()) return OwnsTerminal(kStandardOutputStream);
  return true;
}

void Terminal::Suspend() {
  // A job in the background has given the terminal back already, or never
  // took it again.
  if (!InForeground()) return;
  Screen* screen = echo_screen_;
  if (screen != nullptr) {
    if (screen->MovePastText(false)) stopped_past_text_ = 1;
    screen->Restore();
  }
  if (HostKeyboard* keyboard = keyboard_) keyboard->SuspendRawMode();
}

bool Terminal::Resume() {
  if (!InForeground()) {
    awaits_foreground_ = 1;
    return false;
  }
  awaits_foreground_ = 0;
  if (HostKeyboard* keyboard = keyboard_) keyboard->ResumeRawMode();
  continued_ = 1;
  return true;
}

void Terminal::FollowContinuation(LineRedraw* line) {
  // In the foreground again without a continuation: `fg` on a job that the
  // shell knows is running sends none.
  if (awaits_foreground_ && InForeground()) Resume();
  if (!continued_) return;
  continued_ = 0;
  Screen* screen = echo_screen_;
  if (screen == nullptr) return;
  // The screen may have changed its size while the program was stopped,
  // when no resize reached it: the size is read again, and the line and
  // the key line are drawn for it, which is all that a resize noted
  // meanwhile asks for. The line may clear to the end of the screen: the
  // key line comes after it.
  if (host_screen_ != nullptr) {
    host_screen_->TakeSizeChange();
    host_screen_->ReadSize(screen_rows_, screen_columns_);
  }
  SetTextWindow(*screen);
  if (keys_taken_) screen->SendAltAsEscape();
  bool on_own_row = stopped_past_text_ != 0;
  stopped_past_text_ = 0;
  if (line != nullptr) line->Redraw(EchoRowWidth(), on_own_row);
  if (key_line_on_) ShowKeyLine(*screen);
}

KeySource& Terminal::Keyboard() {
  return keys_ != nullptr ? *keys_ : host_keyboard_->Keys();
}

}  // namespace korvat
