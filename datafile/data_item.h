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

// The next byte of the data, or kDataEnd when there is none (no further
// byte, or the end mark of a disk file). Raises the error of a failed read.
int ReadDataByte(DataFile& file, FailurePoint where);

// Puts back the byte that ReadDataByte has just delivered.
void UnreadDataByte(DataFile& file);

// The longest item text.
inline constexpr size_t kMaxItemLength = 32766;

// The text of the next numeric item, as the item rules of data_item.cc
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
