// A screen drawn with the escape sequences of the VT100 and its successors.
#ifndef KORVAT_CONSOLE_TERMINAL_VT_SCREEN_H_
#define KORVAT_CONSOLE_TERMINAL_VT_SCREEN_H_

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/terminal/out_channel.h"
#include "host/screen.h"

namespace korvat {

// What a terminal that takes escape sequences understands beyond the common
// ones.
struct VtDialect {
  bool utf8 = false;           // text is UTF-8: Latin-1 160 to 255 as two bytes
  bool linux_console = false;  // the Linux console's own cursor shapes
  // The VT100's own sequences alone: no column by number (CHA), no cursor
  // shape, no end of reverse video alone (SGR 27).
  bool vt100 = false;
  // The terminal is the keyboard's too and may be asked questions
  // (Screen::Ask), which the host reads back among the keys.
  bool asks = false;
  // xterm's own modes: Alt with a key sent as ESC and the key (1036),
  // saved and restored around the run (XTSAVE, XTRESTORE).
  bool xterm_modes = false;
};

// A screen drawn with the escape sequences of the VT100 and its successors
// (ECMA-48), sent to `sink`: the POSIX terminal's screen, and any host whose
// terminal takes the same sequences.
class VtScreen final : public Screen {
 public:
  VtScreen(ByteSink& sink, VtDialect dialect)
      : sink_(sink), dialect_(dialect) {}

  bool MovesAcrossRows() const override { return true; }
  void EchoStartsAt(int) override {}
  void PutGlyph(uint8_t c) override;
  void NextRow() override;
  void Down(int rows) override;
  void Up(int rows) override;
  void ToColumn(int column) override;
  void KeepLastRowOut(int rows) override;
  void ScrollWholeScreen() override;
  void ShowKeyLine(int row, std::string_view text) override;
  void ClearKeyLine(int row) override;
  void ClearToScreenEnd() override;
  void SetCursorShape(CursorShape shape) override;
  uint8_t Askable() const override;
  void Ask(uint8_t questions) override;
  void KeepOwnCursorShape(int shape) override;
  void SendAltAsEscape() override;
  bool KeepsRows() const override { return dialect_.linux_console; }
  void NoteTextEnd(int rows_down, int column) override;
  void ForgetTextEnd() override;
  bool MovePastText(bool line_end) override;
  void Flush() override;
  void Restore() override;

 private:
  // The bytes that put the cursor in column `column` of its row.
  std::string ColumnBytes(int column) const;
  // The bytes that give the cursor shape back.
  std::string_view OwnShapeBytes() const;

  ByteSink& sink_;
  VtDialect dialect_;
  // Read by Restore, which may run in a signal handler.
  volatile sig_atomic_t window_set_ = 0;
  volatile sig_atomic_t key_line_shown_ = 0;
  volatile sig_atomic_t shape_set_ = 0;
  volatile sig_atomic_t alt_as_escape_ = 0;
  // The terminal's own cursor shape, as its DECSCUSR sequence; the
  // terminal's default (0) until it has said.
  char own_shape_[8] = "\x1b[0 q";
  volatile sig_atomic_t own_shape_length_ = 5;
  // The bytes that clear the key line's row, prepared when it is shown so
  // that Restore need not build them. The length is 0 while they change.
  char clear_key_line_[32] = {};
  volatile sig_atomic_t clear_key_line_length_ = 0;
  // The bytes that move the cursor to the end of the typed text, prepared
  // when it is noted. The length is 0 while they change, or when no line
  // is typed.
  char text_end_[32] = {};
  volatile sig_atomic_t text_end_length_ = 0;
};

// The bytes that show character `c` in one column, as PutGlyph does; with
// `vt100` the reverse video ends with SGR 0.
std::string EchoGlyph(uint8_t c, bool utf8, bool vt100 = false);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_VT_SCREEN_H_
