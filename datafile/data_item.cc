#include "datafile/data_item.h"

#include <algorithm>
#include <array>

#include "console/output/output.h"
#include "datafile/file_system_host.h"
#include "errors/error_numbers.h"
#include "errors/run_end.h"

namespace korvat {
namespace {

constexpr int kNul = 0;
constexpr int kLineFeed = 10;
constexpr int kCarriageReturn = 13;
constexpr int kBlank = 32;
constexpr int kComma = 44;

void AppendToItem(std::string& item, int byte, FailurePoint where) {
  if (item.size() == kMaxItemLength)
    RaiseError(kIllegalFunctionCallError, where);
  item.push_back(static_cast<char>(byte));
}

// The bytes of a disk file that go into an item as they are, with no rule
// of their own.
constexpr std::array<bool, 256> kOrdinaryItemBytes = [] {
  std::array<bool, 256> table{};
  table.fill(true);
  for (int byte : {kNul, kLineFeed, kCarriageReturn, kBlank, kComma,
                   static_cast<int>(kEndMark)}) {
    table[static_cast<size_t>(byte)] = false;
  }
  return table;
}();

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

// After a CR that ends an item: an LF right after it is the same line end.
void ConsumeLineFeed(DataFile& file, FailurePoint where) {
  int byte = ReadDataByte(file, where);
  if (byte != kDataEnd && byte != kLineFeed) UnreadDataByte(file);
}

// The separators after an item that ended at a blank or at the end: blanks,
// then one comma or one line end.
void ConsumeTrailingSeparators(DataFile& file, FailurePoint where) {
  int byte;
  do {
    byte = ReadDataByte(file, where);
  } while (byte == kBlank);
  if (byte == kDataEnd || byte == kComma) return;
  if (byte == kCarriageReturn) {
    ConsumeLineFeed(file, where);
    return;
  }
  UnreadDataByte(file);
}

}  // namespace

int ReadDataByte(DataFile& file, FailurePoint where) {
  if (!file.moreData) return kDataEnd;
  if (file.bufferPosition == file.bufferCount) {
    // The read may wait (a FIFO, a terminal, a serial line): what was
    // printed, the echo of the typed name among it, is shown before.
    FlushConsoleOutput();
    HostRead got = ReadHostBytes(file.handle, file.buffer, file.bufferSize);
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
  if (byte == kEndMark && !file.characterDevice) {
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
  // Blanks before the item are passed over; nothing else is.
  int byte;
  do {
    byte = ReadDataByte(file, where);
    if (byte == kDataEnd) RaiseError(kInputPastEndOfFileError, where);
  } while (byte == kBlank);

  std::string item;
  for (;;) {
    switch (byte) {
      case kCarriageReturn:
        ConsumeLineFeed(file, where);
        return item;
      case kLineFeed:
        // A lone LF does not end the item: it and the LFs after it belong
        // to it, and a CR right after them is dropped.
        do {
          AppendToItem(item, kLineFeed, where);
          byte = ReadDataByte(file, where);
        } while (byte == kLineFeed);
        if (byte == kCarriageReturn) byte = ReadDataByte(file, where);
        if (byte == kDataEnd) {
          ConsumeTrailingSeparators(file, where);
          return item;
        }
        continue;  // the byte after them is handled as any other
      case kNul:
        break;
      case kComma:
        return item;
      case kBlank:
        ConsumeTrailingSeparators(file, where);
        return item;
      default:  // a tab too
        AppendToItem(item, byte, where);
        TakeOrdinaryRun(file, item);
        break;
    }
    byte = ReadDataByte(file, where);
    if (byte == kDataEnd) {
      ConsumeTrailingSeparators(file, where);
      return item;
    }
  }
}

bool TakeItemInBlock(DataFile& file, std::string_view& item) {
  if (file.characterDevice || !file.moreData) return false;
  const uint8_t* block = file.buffer;
  const size_t count = file.bufferCount;
  size_t at = file.bufferPosition;
  // Blanks, then the item's run of ordinary bytes, ended by a byte in the
  // block.
  while (at < count && block[at] == kBlank) ++at;
  const size_t start = at;
  while (at < count && kOrdinaryItemBytes[block[at]]) ++at;
  if (at == start || at == count) return false;
  const size_t end = at;
  // An item ended by blanks: they go, and then one comma or one line end
  // if one follows; any other byte starts the next item.
  if (block[at] == kBlank) {
    while (at < count && block[at] == kBlank) ++at;
    if (at == count) return false;
    if (block[at] != kComma && block[at] != kCarriageReturn) {
      if (block[at] == kEndMark) return false;
      item = {reinterpret_cast<const char*>(block + start), end - start};
      file.bufferPosition = static_cast<uint16_t>(at);
      return true;
    }
  }
  switch (block[at]) {
    case kComma:
      ++at;
      break;
    case kCarriageReturn:
      // The line end: the CR and an LF right after it.
      ++at;
      if (at == count || block[at] == kEndMark) return false;
      if (block[at] == kLineFeed) ++at;
      break;
    default:  // an LF, a NUL or the end mark
      return false;
  }
  item = {reinterpret_cast<const char*>(block + start), end - start};
  file.bufferPosition = static_cast<uint16_t>(at);
  return true;
}

}  // namespace korvat
