// The escape-sequence screen: what Restore undoes, cursor shapes, glyphs.
#include "console/terminal/vt_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace korvat {
namespace {

TEST(VtScreen, RestoreUndoesOnlyWhatWasChangedAndOnlyOnce) {
  StringSink sink;
  VtScreen screen(sink, VtDialect{});
  screen.Restore();
  EXPECT_EQ(sink.Take(), "");  // nothing was changed

  // With 24 rows the scroll region becomes 1 to 23. The index and cursor-up sent first make room
  // if the cursor stands on the last row, and setting a region homes the cursor, hence the save
  // and restore around it.
  screen.KeepLastRowOut(24);
  // The literals break after each \x1b that a hex digit follows; unbroken, "\x1b7" would be read
  // as one longer hex escape.
  EXPECT_EQ(sink.Take(),
            "\x1b"
            "D\x1b[A\x1b"
            "7\x1b[1;23r\x1b"
            "8");
  screen.ShowKeyLine(24, "1       2");
  EXPECT_EQ(sink.Take(),
            "\x1b"
            "7\x1b[24;1H1       2\x1b[K\x1b"
            "8");
  screen.SetCursorShape(CursorShape::kInsert);
  EXPECT_EQ(sink.Take(), "\x1b[1 q");
  screen.Restore();
  // The key line is erased first, then the region is reset, then the shape; the first two each
  // save and restore the cursor.
  EXPECT_EQ(sink.Take(),
            "\x1b"
            "7\x1b[24;1H\x1b[2K\x1b"
            "8"
            "\x1b"
            "7\x1b[r\x1b"
            "8"
            "\x1b[0 q");
  screen.Restore();
  EXPECT_EQ(sink.Take(), "");
}

TEST(VtScreen, ClearedKeyLineAndDefaultShapeNeedNoRestore) {
  StringSink sink;
  VtScreen screen(sink, VtDialect{});
  screen.SetCursorShape(CursorShape::kTerminalDefault);
  EXPECT_EQ(sink.Take(), "");  // the terminal's own shape was never changed
  screen.ScrollWholeScreen();
  EXPECT_EQ(sink.Take(), "");  // no row was kept out
  screen.KeepLastRowOut(10);
  screen.ScrollWholeScreen();
  screen.ShowKeyLine(10, "1");
  screen.ClearKeyLine(10);
  screen.SetCursorShape(CursorShape::kOverwrite);
  screen.SetCursorShape(CursorShape::kTerminalDefault);
  // Drops the setup's bytes, so the last check sees only what Restore itself sends.
  sink.Take();
  screen.Restore();
  EXPECT_EQ(sink.Take(), "");
}

struct ShapeCase {
  bool linux_console;
  CursorShape shape;
  const char* bytes;
};

TEST(VtScreen, CursorShapesOfEachDialect) {
  const ShapeCase cases[] = {
      {false, CursorShape::kOverwrite, "\x1b[3 q"},
      {false, CursorShape::kInsert, "\x1b[1 q"},
      {false, CursorShape::kTerminalDefault, "\x1b[0 q"},
      {true, CursorShape::kOverwrite, "\x1b[?2c"},
      {true, CursorShape::kInsert, "\x1b[?4c"},
      {true, CursorShape::kTerminalDefault, "\x1b[?0c"},
  };
  for (const ShapeCase& c : cases) {
    StringSink sink;
    VtScreen screen(sink,
                    VtDialect{.utf8 = false, .linux_console = c.linux_console});
    // The default shape is sent only after another shape was set.
    if (c.shape == CursorShape::kTerminalDefault) {
      screen.SetCursorShape(CursorShape::kInsert);
      // Discards the insert shape's bytes, leaving only the default's to compare.
      sink.Take();
    }
    screen.SetCursorShape(c.shape);
    EXPECT_EQ(sink.Take(), c.bytes) << c.linux_console;
  }
}

TEST(VtScreen, GlyphsFollowTheCharacterSet) {
  StringSink sink;
  // Both screens write to one sink, so each glyph is taken before the next is put.
  VtScreen latin1(sink, VtDialect{});
  VtScreen utf8(sink, VtDialect{.utf8 = true});
  latin1.PutGlyph(0xE9);
  EXPECT_EQ(sink.Take(), "\xe9");
  utf8.PutGlyph(0xE9);
  // 0xE9 is 11 101001 in bits, which UTF-8 splits into 0xC3 and 0xA9.
  EXPECT_EQ(sink.Take(), "\xc3\xa9");
  // A control code appears as a letter in reverse video: 1 + 64 = 65, "A".
  utf8.PutGlyph(1);
  EXPECT_EQ(sink.Take(), "\x1b[7mA\x1b[27m");
}

}  // namespace
}  // namespace korvat
