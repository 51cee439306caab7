// The items of the data file: its bytes, read in blocks, by the item rules.
#include "datafile/data_item.h"

#include <algorithm>
#include <array>

#include "console/output/output.h"
#include "datafile/file_system_host.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"

namespace korvat {
namespace {

// The item rules of data_item.h, by their short names here.
using item_rules::IsBlank;
using item_rules::IsComma;
using item_rules::IsDropped;
using item_rules::IsEndMark;
using item_rules::IsLineEnd;
using item_rules::IsLineFeed;

// How many of the rules above name `byte`.
constexpr int RulesOf(uint8_t byte) {
  return IsBlank(byte) + IsComma(byte) + IsLineEnd(byte) + IsLineFeed(byte) +
         IsDropped(byte) + IsEndMark(byte);
}

// The bytes that go into an item as they are, with no rule of their own;
// one look-up for the runs that make up most of an item.
constexpr std::array<bool, 256> kOrdinaryItemBytes = [] {
  std::array<bool, 256> table{};
  for (size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] = RulesOf(static_cast<uint8_t>(byte)) == 0;
  }
  return table;
}();

// The scan asks the rules of a byte one after another, in the order of the
// bytes met most often: that order cannot change what a byte does only
// while no byte has two rules.
static_assert(
    [] {
      for (int byte = 0; byte < 256; ++byte) {
        if (RulesOf(static_cast<uint8_t>(byte)) > 1) return false;
      }
      return true;
    }(),
    "each byte has one item rule at most");

// Whether `byte`, as ReadDataByte gives it, is a byte that `rule` names;
// never the end of the data.
bool Delivered(int byte, bool (*rule)(uint8_t)) {
  return byte != kDataEnd && rule(static_cast<uint8_t>(byte));
}

void AppendToItem(std::string& item, int byte, FailurePoint where) {
  if (item.size() == kMaxItemLength)
    RaiseError(kIllegalFunctionCallError, where);
  item.push_back(static_cast<char>(byte));
}

// The ordinary bytes that follow in the block read already go into the
// item at once, as many as it has room for; the byte after them is read as
// any other. A character device, read a byte at a time, has none waiting.
void TakeOrdinaryRun(DataFile& file, std::string& item) {
  if (file.characterDevice) return;
  size_t start = file.bufferPosition;
  size_t limit = std::min<size_t>(file.bufferCount,
                                  start + (kMaxItemLength - item.size()));
  size_t end = start;
  while (end < limit && kOrdinaryItemBytes[file.buffer[end]]) ++end;
  item.append(reinterpret_cast<const char*>(file.buffer + start), end - start);
  file.bufferPosition = static_cast<uint16_t>(end);  // within the block
}

// After a line end that ends an item, which ends the line: an LF right
// after it is the same line end.
void ConsumeLineFeed(DataFile& file, FailurePoint where) {
  file.notes.EndLine();
  int byte = ReadDataByte(file, where);
  if (byte != kDataEnd && !Delivered(byte, IsLineFeed)) UnreadDataByte(file);
}

// The separators after an item that ended at a blank or at the end: blanks,
// then one comma or one line end.
void ConsumeTrailingSeparators(DataFile& file, FailurePoint where) {
  int byte;
  do {
    byte = ReadDataByte(file, where);
  } while (Delivered(byte, IsBlank));
  if (byte == kDataEnd || Delivered(byte, IsComma)) return;
  if (Delivered(byte, IsLineEnd)) {
    ConsumeLineFeed(file, where);
    return;
  }
  UnreadDataByte(file);
}

// The read of a record whose bytes are in memory: the next block of them.
HostRead ReadMemoryBytes(DataFile& file) {
  size_t count = std::min<size_t>(file.memoryLeft, file.bufferSize);
  std::copy_n(file.memory, count, file.buffer);
  file.memory += count;
  file.memoryLeft -= count;
  return {count, 0};
}

// The bytes of the next item, as ScanDataItem gives it; `joins` counts the
// lone LFs with a character of the item on either side.
void ScanItem(DataFile& file, FailurePoint where, std::string& item,
              uint32_t& joins) {
  // Blanks before the item are passed over; nothing else is.
  int byte;
  do {
    byte = ReadDataByte(file, where);
    if (byte == kDataEnd) RaiseError(kInputPastEndOfFileError, where);
  } while (Delivered(byte, IsBlank));
  file.notes.BeginItem();

  // The lone LFs met since the item's last character, and whether one came
  // before them.
  uint32_t pending = 0;
  bool characters = false;
  for (;;) {
    // A byte here, never the end of the data.
    const auto current = static_cast<uint8_t>(byte);
    if (kOrdinaryItemBytes[current] ||
        (IsEndMark(current) && file.characterDevice)) {
      // The end mark comes only from a character device, where it is
      // ordinary.
      if (pending != 0) [[unlikely]] {
        if (characters) joins += pending;
        pending = 0;
      }
      characters = true;
      AppendToItem(item, byte, where);
      TakeOrdinaryRun(file, item);
    } else if (IsBlank(current)) {
      ConsumeTrailingSeparators(file, where);
      return;
    } else if (IsLineEnd(current)) {
      ConsumeLineFeed(file, where);
      return;
    } else if (IsComma(current)) {
      return;
    } else if (IsLineFeed(current)) {
      // A lone LF does not end the item: it and the LFs after it belong to
      // it, and a line end right after them is dropped. Each lone LF and
      // each dropped line end ends a line as an editor shows it; the LF
      // right after a dropped line end is part of it.
      bool lone = true;
      for (;;) {
        do {
          AppendToItem(item, byte, where);
          if (lone) {
            ++pending;
            file.notes.EndLineAtLineFeed();
          }
          lone = true;
          byte = ReadDataByte(file, where);
        } while (Delivered(byte, IsLineFeed));
        if (!Delivered(byte, IsLineEnd)) break;
        file.notes.EndLine();
        byte = ReadDataByte(file, where);
        if (!Delivered(byte, IsLineFeed)) break;
        lone = false;
      }
      if (byte == kDataEnd) {
        ConsumeTrailingSeparators(file, where);
        return;
      }
      continue;  // the byte after them is handled as any other
    }
    // A dropped byte goes no further.
    byte = ReadDataByte(file, where);
    if (byte == kDataEnd) {
      ConsumeTrailingSeparators(file, where);
      return;
    }
  }
}

}  // namespace

int ReadDataByte(DataFile& file, FailurePoint where) {
  if (!file.moreData) return kDataEnd;
  if (file.bufferPosition == file.bufferCount) {
    // The read may wait (a FIFO, a terminal, a serial line): what was
    // printed, the echo of the typed name among it, is shown before.
    if (file.output != nullptr) file.output->Flush();
    HostRead got =
        file.memory != nullptr
            ? ReadMemoryBytes(file)
            : ReadHostBytes(file.handle, file.buffer, file.bufferSize);
    if (got.error != 0) {
      RaiseError(TransferFailureError(got.error, file.characterDevice), where);
    }
    if (got.count == 0) {
      file.moreData = false;
      return kDataEnd;
    }
    file.bufferCount = static_cast<uint16_t>(got.count);
    file.bufferPosition = 0;
  }
  uint8_t byte = file.buffer[file.bufferPosition++];
  if (IsEndMark(byte) && !file.characterDevice) {
    --file.bufferPosition;  // the end mark stays unread
    file.moreData = false;
    return kDataEnd;
  }
  return byte;
}

void UnreadDataByte(DataFile& file) {
  if (file.bufferPosition > 0) --file.bufferPosition;
}

std::string ScanDataItem(DataFile& file, FailurePoint where) {
  std::string item;
  uint32_t joins = 0;
  ScanItem(file, where, item, joins);
  if (joins != 0) [[unlikely]]
    file.notes.joined_line_feeds.Add(file.notes.item_line, item, joins);
  return item;
}

bool TakeItemInBlock(DataFile& file, std::string_view& item) {
  if (file.characterDevice || !file.moreData) return false;
  const uint8_t* block = file.buffer;
  const size_t count = file.bufferCount;
  size_t at = file.bufferPosition;
  // Blanks, then the item's run of ordinary bytes, ended by a byte in the
  // block.
  while (at < count && IsBlank(block[at])) ++at;
  const size_t start = at;
  while (at < count && kOrdinaryItemBytes[block[at]]) ++at;
  if (at == start || at == count) return false;
  const size_t end = at;
  // An item ended by blanks: they go, and then one comma or one line end
  // if one follows; any other byte starts the next item.
  const bool after_blanks = IsBlank(block[at]);
  if (after_blanks) {
    while (at < count && IsBlank(block[at])) ++at;
    if (at == count) return false;
  }
  const bool line_end = IsLineEnd(block[at]);
  if (line_end) {
    // The line end and an LF right after it.
    ++at;
    if (at == count || IsEndMark(block[at])) return false;
    if (IsLineFeed(block[at])) ++at;
  } else if (IsComma(block[at])) {
    ++at;
  } else if (!after_blanks || IsEndMark(block[at])) {
    return false;  // an LF, a dropped byte or the end mark
  }
  item = {reinterpret_cast<const char*>(block + start), end - start};
  file.bufferPosition = static_cast<uint16_t>(at);
  file.notes.BeginItem();
  if (line_end) file.notes.EndLine();
  return true;
}

}  // namespace korvat
