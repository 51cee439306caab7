// The notes of the data file, from its bytes alone: each kind's count and
// first place, and the lines that the notes show.
#include "datafile/data_notes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datafile/data_file.h"

namespace korvat {
namespace {

DataNotes Notes(std::string_view bytes) {
  return ScanDataNotes(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Place(const NoteCount& note) {
  if (note.count == 0) return "-";
  return std::to_string(note.first.line) + ":" +
         std::string(note.first.text, note.first.length) +
         (note.first.cut ? "..." : "");
}

// Each kind counted where the reading meets it, with the line and the text
// of the first; "-" for a kind not met.
TEST(DataNotesTest, EachKindIsCountedWithItsFirstPlace) {
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t not_numbers;
    std::string not_number_place;
    uint32_t dropped;
    std::string dropped_place;
    uint32_t odd_lines;
    uint32_t odd_line;  // the first odd line, 0 for none
    uint32_t odd_line_items;
    uint32_t joined;
    std::string joined_place;
  } cases[] = {
      {"clean", "1 3\r\n2 5\r\n3 7\r\n", 0, "-", 0, "-", 0, 0, 0, 0, "-"},
      {"header", "x,y\r\n1,3\r\n", 2, "1:x", 0, "-", 0, 0, 0, 0, "-"},
      {"missing values", "1 3\r\nNaN 5\r\n3 -\r\n", 2, "2:NaN", 0, "-", 0, 0, 0,
       0, "-"},
      {"a written zero is a number", "0 -0\r\n.0 0e3\r\n&H0 1\r\n", 0, "-", 0,
       "-", 0, 0, 0, 0, "-"},
      {"semicolons", "1;3\r\n2;5\r\n", 0, "-", 2, "1:1;3", 2, 1, 1, 0, "-"},
      {"type marks and tabs are the number's", "1! 2#\t\r\n", 0, "-", 0, "-", 0,
       0, 0, 0, "-"},
      {"decimal commas", "1,5 3,5\r\n1,5 3,5\r\n", 0, "-", 0, "-", 2, 1, 4, 0,
       "-"},
      {"an empty line", "1 3\r\n\r\n2 5\r\n", 1, "2:", 0, "-", 1, 2, 1, 0, "-"},
      {"CR alone ends a line", "1 3\r2 5 6\r", 0, "-", 0, "-", 1, 2, 3, 0, "-"},
      {"the last line without a line end", "1 3\r\n2", 0, "-", 0, "-", 1, 2, 1,
       0, "-"},
      {"LF lines", "1 3\n2 5\n3 7\n", 0, "-", 0, "-", 0, 0, 0, 2, "1:3\n2"},
      {"a final LF joins nothing", "1 3\r\n2 5\r\n3 7\n", 0, "-", 0, "-", 0, 0,
       0, 0, "-"},
      {"an LF before a blank joins nothing", "1 3\n 2 5\r\n", 0, "-", 0, "-", 0,
       0, 0, 0, "-"},
      {"an LF after a dropped line end is no lone one", "1,2\r\n3\n\r\n\n4\r\n",
       0, "-", 0, "-", 0, 0, 0, 2, "2:3\n\n\n4"},
      {"the same LFs before a comma join nothing", "1,2\r\n3\n\r\n\n,4\r\n", 0,
       "-", 0, "-", 0, 0, 0, 0, "-"},
      {"a long item is shown cut", "1 abcdefghijklmnopqrstuvwxyz\r\n", 1,
       "1:abcdefghijklmnopqrst...", 0, "-", 0, 0, 0, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataNotes notes = Notes(c.bytes);
    EXPECT_EQ(notes.not_numbers.count, c.not_numbers);
    EXPECT_EQ(Place(notes.not_numbers), c.not_number_place);
    EXPECT_EQ(notes.text_dropped.count, c.dropped);
    EXPECT_EQ(Place(notes.text_dropped), c.dropped_place);
    EXPECT_EQ(notes.odd_lines.count, c.odd_lines);
    EXPECT_EQ(notes.odd_lines.count == 0 ? 0 : notes.odd_lines.first.line,
              c.odd_line);
    EXPECT_EQ(notes.odd_lines.count == 0 ? 0 : notes.odd_line_items,
              c.odd_line_items);
    EXPECT_EQ(notes.joined_line_feeds.count, c.joined);
    EXPECT_EQ(Place(notes.joined_line_feeds), c.joined_place);
    EXPECT_EQ(notes.unread_pairs.count, 0u);
  }
}

// Only the pairs after the 1000th are counted as not read, and nothing of
// them enters the other notes.
TEST(DataNotesTest, PairsAfterTheThousandthAreCountedNotRead) {
  std::string thousand;
  for (int i = 1; i <= 1000; ++i) thousand += std::to_string(i) + " 1\r\n";
  EXPECT_TRUE(Notes(thousand).Empty());
  DataNotes notes = Notes(thousand + "x y\r\n1 2 3\r\n");
  EXPECT_EQ(notes.unread_pairs.count, 3u);
  EXPECT_EQ(Place(notes.unread_pairs), "1001:x");
  EXPECT_EQ(notes.not_numbers.count, 0u);
  EXPECT_EQ(notes.odd_lines.count, 0u);
}

// The lines on standard error: one a kind, the control bytes of an item
// shown escaped, the singular for one.
TEST(DataNotesTest, TheLinesNameTheFileTheCountAndThePlace) {
  EXPECT_EQ(DataNotesText(Notes("1 3\r\n"), "P.DAT"), "");
  EXPECT_EQ(DataNotesText(Notes("\"1\"\t\x01 3;\r\n"), "Q.DAT"),
            "korvat: Q.DAT: 1 item that is not a number, read as 0; the first "
            "on line 1: \"\\\"1\\\"\\t\\x01\" (see korvat(1), DATA FILES)\n"
            "korvat: Q.DAT: 1 item with text after its number, which was "
            "dropped; the first on line 1: \"3;\" (see korvat(1), DATA "
            "FILES)\n");
  EXPECT_EQ(DataNotesText(Notes("1\n2 3\n4 5\r\n"), "LF.DAT"),
            "korvat: LF.DAT: 2 line feeds without a carriage return; the "
            "numbers on either side ran together; the first on line 1: "
            "\"1\\n2\" (see korvat(1), DATA FILES)\n");
}

}  // namespace
}  // namespace korvat
