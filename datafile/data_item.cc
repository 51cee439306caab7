#include "datafile/data_item.h"

#include "console/output.h"
#include "datafile/host_files.h"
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
        break;
    }
    byte = ReadDataByte(file, where);
    if (byte == kDataEnd) {
      ConsumeTrailingSeparators(file, where);
      return item;
    }
  }
}

}  // namespace korvat
