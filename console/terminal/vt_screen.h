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
  void NoteTextEnd(int rows_down, int column) override;
  void ForgetTextEnd() override;
  bool MovePastText(bool line_end) override;
  void Flush() override;
  void Restore() override;

 private:
  ByteSink& sink_;
  VtDialect dialect_;
  // Read by Restore, which may run in a signal handler.
  volatile sig_atomic_t window_set_ = 0;
  volatile sig_atomic_t key_line_shown_ = 0;
  volatile sig_atomic_t shape_set_ = 0;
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

// The bytes that show character `c` in one column, as PutGlyph does.
std::string EchoGlyph(uint8_t c, bool utf8);

}  // namespace korvat

#endif  // KORVAT_CONSOLE_TERMINAL_VT_SCREEN_H_
