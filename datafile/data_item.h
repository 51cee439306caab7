// The bytes of the data file and the rules that make them into items.
#ifndef KORVAT_DATAFILE_DATA_ITEM_H_
#define KORVAT_DATAFILE_DATA_ITEM_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "datafile/data_file_record.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// Reported by ReadDataByte at the end of the data.
inline constexpr int kDataEnd = -1;

// The end mark: on a disk file it ends the data and stays unread.
inline constexpr uint8_t kEndMark = 26;

// The item rules: what each byte does to the item it stands in. The
// byte-by-byte scan and the take in the block both ask these, and nothing
// else in the reading of items names a byte.
namespace item_rules {

// Ends the item, and is passed over before an item and after one. A tab is
// no blank: it goes into the item, where the number passes over it.
constexpr bool IsBlank(uint8_t byte) { return byte == 32; }

// Ends the item and goes with it.
constexpr bool IsComma(uint8_t byte) { return byte == 44; }

// CR: ends the item, and an LF right after it goes with it.
constexpr bool IsLineEnd(uint8_t byte) { return byte == 13; }

// A lone LF: it and the LFs after it stay in the item; a line end right
// after them is dropped.
constexpr bool IsLineFeed(uint8_t byte) { return byte == 10; }

// NUL: no part of the item.
constexpr bool IsDropped(uint8_t byte) { return byte == 0; }

// The end of the data of a disk file; ReadDataByte delivers it only from a
// character device, where it is ordinary.
constexpr bool IsEndMark(uint8_t byte) { return byte == kEndMark; }

// Ends every item it meets in a disk file. A line end is no such byte: one
// right after a lone LF is dropped and the item goes on.
constexpr bool EndsEveryItem(uint8_t byte) {
  return IsBlank(byte) || IsComma(byte) || IsEndMark(byte);
}

}  // namespace item_rules

// The next byte of the data, or kDataEnd when there is none (no further
// byte, or the end mark of a disk file). Raises the error of a failed read.
int ReadDataByte(DataFile& file, FailurePoint where);

// Puts back the byte that ReadDataByte has just delivered.
void UnreadDataByte(DataFile& file);

// The longest item text.
inline constexpr size_t kMaxItemLength = 32766;

// The text of the next numeric item, as the item rules above
// scan it byte by byte, with the separators after it consumed. Raises 62
// when the data ends before the item's first byte, and 5 when it grows
// beyond kMaxItemLength bytes.
std::string ScanDataItem(DataFile& file, FailurePoint where);

// The common item of a disk file at once: when the item and the separators
// after it lie wholly in the block already read, sets `item` to its bytes
// in the block (valid until the next read) and leaves the file where
// ScanDataItem would, and returns true. Returns false with nothing consumed
// when ScanDataItem's byte rules are needed: a character device, an item
// or its separators reaching the end of the block, an empty item, or a byte
// of the item or after it with a rule that only the byte-by-byte scan
// follows (an LF, a dropped byte, the end mark).
bool TakeItemInBlock(DataFile& file, std::string_view& item);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_ITEM_H_
