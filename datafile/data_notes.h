// The notes of the data file: what its reading did that the results hide.
#ifndef KORVAT_DATAFILE_DATA_NOTES_H_
#define KORVAT_DATAFILE_DATA_NOTES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvat {

// Where a kind of note first happened: the line (counted as an editor
// shows them: CR LF, CR alone and LF alone each end one) and the start of
// the item's text. Fixed in size: keeping it allocates nothing.
struct ItemPlace {
  static constexpr size_t kKeptLength = 20;
  uint32_t line = 0;
  uint8_t length = 0;  // bytes of `text` kept
  bool cut = false;    // the item is longer than what is kept
  char text[kKeptLength] = {};

  void Keep(uint32_t item_line, std::string_view item);
};

// How many times one kind of thing happened, and the first place.
struct NoteCount {
  uint32_t count = 0;
  ItemPlace first;

  void Add(uint32_t item_line, std::string_view item, uint32_t times = 1) {
    if (count == 0) first.Keep(item_line, item);
    count += times;
  }
};

// What the reading of the data did that no error and no result shows: the
// counts of each kind, kept as the items are scanned and read, and where
// the scan stands in the lines. The record of the data file holds one; a
// scan of a file's bytes alone (ScanDataNotes, data_file.h) gives one too.
struct DataNotes {
  // Items that held no number, read as 0 (a header word, NaN, "-", an
  // empty item).
  NoteCount not_numbers;
  // Items with text after their number, which was dropped ("1;3").
  NoteCount text_dropped;
  // Lines on which other than two items began, so that the pairs no longer
  // follow the lines; `first.length` is 0 and `odd_line_items` holds the
  // first such line's count of items.
  NoteCount odd_lines;
  uint32_t odd_line_items = 0;
  // Line feeds without a carriage return before them that stood between two
  // characters of one item, which ran together.
  NoteCount joined_line_feeds;
  // Pairs after the 1000th, which were not read; the place is their first
  // item's.
  NoteCount unread_pairs;

  // Where the scan stands: the line of the next byte, the line on which
  // the item being scanned began, and how many items began on this line.
  uint32_t line = 1;
  uint32_t item_line = 1;
  uint32_t line_items = 0;
  bool after_line_feed = false;  // the line began inside an item, at an LF

  // An item begins at the current line.
  void BeginItem() {
    item_line = line;
    ++line_items;
  }

  // The current line ends at a line end (CR, CR LF).
  void EndLine() {
    if (line_items != 0) [[likely]] {
      if (line_items != 2 && !after_line_feed) [[unlikely]]
        AddOddLine();
      line_items = 0;
    }
    after_line_feed = false;
    ++line;
  }

  // The current line ends at a lone LF inside an item. Its items, and those
  // of the next line, which begins inside that item, are not held to two
  // a line: the note of the line feeds tells what became of them.
  void EndLineAtLineFeed() {
    line_items = 0;
    after_line_feed = true;
    ++line;
  }

  // The data has ended: the last line, if it had no line end of its own,
  // ends here.
  void EndData() {
    if (line_items != 0) EndLine();
  }

  // Whether nothing is to be said.
  bool Empty() const {
    return not_numbers.count == 0 && text_dropped.count == 0 &&
           odd_lines.count == 0 && joined_line_feeds.count == 0 &&
           unread_pairs.count == 0;
  }

 private:
  void AddOddLine();
};

// The lines of the notes on standard error for the data file `name`, each
// ending with LF; empty when there is nothing to say.
std::string DataNotesText(const DataNotes& notes, std::string_view name);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_NOTES_H_
