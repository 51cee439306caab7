// The notes of the data file: keeping their places, and their lines.
#include "datafile/data_notes.h"

#include <algorithm>

namespace korvat {
namespace {

// `text` as it is shown between double quotes: printable ASCII as it is,
// a quote and a backslash after a backslash, a tab, CR and LF as \t, \r
// and \n, any other byte as \xNN.
void AppendShown(std::string& line, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
    } else if (byte >= 32 && byte < 127) {
      line += c;
    } else if (c == '\t') {
      line += "\\t";
    } else if (c == '\r') {
      line += "\\r";
    } else if (c == '\n') {
      line += "\\n";
    } else {
      line += "\\x";
      line += kHex[byte >> 4];
      line += kHex[byte & 15];
    }
  }
}

// "; the first on line L: "TEXT"" for an item's place.
void AppendPlace(std::string& line, const ItemPlace& place) {
  line += "; the first on line " + std::to_string(place.line) + ": \"";
  AppendShown(line, std::string_view(place.text, place.length));
  line += place.cut ? "\"..." : "\"";
}

// One note's line: the file, the count with its noun in the singular or
// the plural, what happened, and the place that `place` appends.
template <typename Place>
void AppendNote(std::string& text, std::string_view name, uint32_t count,
                std::string_view one, std::string_view many,
                std::string_view happened, Place place) {
  if (count == 0) return;
  std::string line = "korvat: ";
  line += name;
  line += ": " + std::to_string(count) + " ";
  line += count == 1 ? one : many;
  line += happened;
  place(line);
  line += " (see korvat(1), DATA FILES)\n";
  text += line;
}

}  // namespace

void ItemPlace::Keep(uint32_t item_line, std::string_view item) {
  line = item_line;
  length = static_cast<uint8_t>(std::min(item.size(), kKeptLength));
  cut = item.size() > kKeptLength;
  std::copy_n(item.data(), length, text);
}

void DataNotes::AddOddLine() {
  if (odd_lines.count == 0) odd_line_items = line_items;
  odd_lines.Add(line, {});
}

std::string DataNotesText(const DataNotes& notes, std::string_view name) {
  std::string text;
  auto item_place = [](const NoteCount& note) {
    return [&note](std::string& line) { AppendPlace(line, note.first); };
  };
  AppendNote(text, name, notes.not_numbers.count, "item that is not a number",
             "items that are not numbers", ", read as 0",
             item_place(notes.not_numbers));
  AppendNote(text, name, notes.text_dropped.count,
             "item with text after its number",
             "items with text after their number", ", which was dropped",
             item_place(notes.text_dropped));
  AppendNote(text, name, notes.odd_lines.count, "line", "lines",
             " of other than two items, so the pairs do not follow the lines",
             [&notes](std::string& line) {
               line += "; the first is line " +
                       std::to_string(notes.odd_lines.first.line) + ", with " +
                       std::to_string(notes.odd_line_items) +
                       (notes.odd_line_items == 1 ? " item" : " items");
             });
  AppendNote(text, name, notes.joined_line_feeds.count, "line feed",
             "line feeds",
             " without a carriage return; the numbers on either side ran"
             " together",
             item_place(notes.joined_line_feeds));
  AppendNote(text, name, notes.unread_pairs.count, "pair", "pairs",
             " after the 1000th, not read", item_place(notes.unread_pairs));
  return text;
}

}  // namespace korvat
