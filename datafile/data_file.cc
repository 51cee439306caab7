// The one data file of the run: opening, the end test, reading, closing.
#include "datafile/data_file.h"

#include <atomic>
#include <csignal>
#include <span>
#include <string>

#include "console/number_text/number_text.h"
#include "datafile/data_item.h"
#include "datafile/data_notes.h"
#include "datafile/device_table.h"
#include "datafile/file_name.h"
#include "datafile/file_system_host.h"
#include "errors/program_end/error_numbers.h"
#include "errors/program_end/run_end.h"
#include "host/write_all_host.h"

namespace korvat {
namespace {

// Starts the record of a file or device just opened.
DataFile& StartRecord(DataFileSlot& data_file, int handle,
                      uint8_t device_kind) {
  data_file.record = DataFile();
  data_file.record.handle = handle;
  data_file.record.deviceKind = device_kind;
  data_file.record.output = &data_file.output();
  // The record is whole before a signal handler can see it open.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  data_file.open = 1;
  return data_file.record;
}

// Releases the host's side of the record: the terminal gets its settings
// back, then the record is dropped, then the handle is closed. A signal
// that comes between two of the steps finds the terminal restored or the
// record still open, never a changed terminal without a record. The record
// is gone before the close can fail, so the data file is not open
// afterwards whatever happens; gives the host error of the close.
int ReleaseRecord(DataFileSlot& data_file) {
  DataFile& record = data_file.record;
  record.terminal.Leave();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  data_file.open = 0;
  if (record.handle < 0) return 0;
  int handle = record.handle;
  record.handle = -1;
  return CloseHostFile(handle);
}

// A character device is read one byte per read and, if it is a terminal,
// with nothing translated.
void SetUpCharacterDevice(DataFileSlot& data_file, DataFile& record,
                          FailurePoint where) {
  if (!IsCharacterDevice(record.handle)) return;
  record.characterDevice = true;
  // Every byte comes through as it is, at once, without echo, and none of
  // them stands for a line end or flow control, nor, but on the program's
  // own terminal, for a signal. Nothing to do for a character device that
  // is no terminal.
  RawModeOptions transfer;
  transfer.untranslated = true;
  transfer.break_as_nul = true;
  // The program's own terminal as the data file: Ctrl-C still ends the
  // wait for its bytes, as SIGINT does.
  transfer.interrupt_key = IsOwnTerminal(record.handle);
  if (record.terminal.Switch(record.handle, transfer) == RawSwitch::kRefused) {
    ReleaseRecord(data_file);
    RaiseError(kDeviceIoError, where);
  }
  record.bufferSize = 1;
}

// Does what the device's row of the device table says.
void OpenDevice(DataFileSlot& data_file, const Device& device,
                FailurePoint where) {
  switch (device.opening) {
    case DeviceOpening::kOpensRefusingReads:
      StartRecord(data_file, -1, device.code);
      return;
    case DeviceOpening::kOpensSerialPort:
      SetUpCharacterDevice(
          data_file,
          StartRecord(data_file, OpenSerialPort(device.unit, where),
                      device.code),
          where);
      return;
    case DeviceOpening::kCannotBeRead:
      RaiseError(kBadFileModeError, where);
    case DeviceOpening::kUnavailable:
      RaiseError(kDeviceUnavailableError, where);
  }
}

// The end test and the read of a device that refuses its reads.
void RefuseReadsOfDevice(const DataFile& record, FailurePoint where) {
  if (DeviceOpensAs(record.deviceKind, DeviceOpening::kOpensRefusingReads)) {
    RaiseError(kIllegalFunctionCallError, where);
  }
}

// Whether `item`, which ParseNumber read as `parsed`, held no number: it
// read as 0 and no digit stands before the number's end.
bool HoldsNoNumber(std::string_view item, const ParsedNumber& parsed) {
  if (parsed.value.value() != 0.0f) [[likely]]
    return false;
  size_t end = parsed.terminator == kEndOfText ? item.size() : parsed.next - 1;
  for (size_t i = 0; i < end; ++i) {
    if (item[i] >= '0' && item[i] <= '9') return false;
  }
  return true;
}

// The end test of the record, open and readable.
bool RecordAtEnd(DataFile& record, FailurePoint where) {
  if (!record.moreData) return true;
  if (ReadDataByte(record, where) == kDataEnd) return true;
  UnreadDataByte(record);
  return false;
}

// The next item of the record: in place in its block where it stands
// whole there, else scanned into `scanned`.
std::string_view NextItem(DataFile& record, std::string& scanned,
                          FailurePoint where) {
  std::string_view item;
  if (TakeItemInBlock(record, item)) return item;
  scanned = ScanDataItem(record, where);
  return scanned;
}

// One read statement on the record, open and readable; each item's notes
// are taken where it is read.
void ReadRecordItems(DataFile& record, std::initializer_list<Single*> targets,
                     FailurePoint where) {
  for (Single* target : targets) {
    std::string scanned;
    const std::string_view item = NextItem(record, scanned, where);
    // Whatever follows the number in the item is ignored.
    ParsedNumber parsed = ParseNumber(item, 0, where);
    *target = parsed.value;
    if (HoldsNoNumber(item, parsed)) [[unlikely]] {
      record.notes.not_numbers.Add(record.notes.item_line, item);
    } else if (parsed.terminator != kEndOfText) [[unlikely]] {
      record.notes.text_dropped.Add(record.notes.item_line, item);
    }
  }
}

// After the 1000th pair: the items that are left, for the note of the
// pairs not read; the notes of what was read stay as they are. Only a disk
// file is read on: a FIFO or a device may never end. Nothing is raised: a
// failed read, or an item too long, ends the count.
void CountUnreadPairs(DataFile& record, bool disk_file) {
  if (!record.moreData || !disk_file) return;
  const DataNotes read = record.notes;
  uint32_t items = 0;
  ItemPlace first;
  CatchRaisedError([&] {
    for (;;) {
      std::string scanned;
      const std::string_view item = NextItem(record, scanned, AtOffset(0));
      if (items++ == 0) first.Keep(record.notes.item_line, item);
    }
  });
  record.notes = read;
  if (items == 0) return;
  // The line that the 1000th pair ends inside is cut there, not judged.
  record.notes.line_items = 0;
  record.notes.unread_pairs.count = (items + 1) / 2;
  record.notes.unread_pairs.first = first;
}

}  // namespace

void OpenDataFile(DataFileSlot& data_file, std::string_view name,
                  FailurePoint where) {
  // The open may wait (a FIFO without a writer, a device): everything
  // printed so far, the typed name and its line end among it, is out
  // before, and stays out whatever ends the run during the wait.
  data_file.output().Flush();
  if (name.empty()) RaiseError(kBadFileNameOrNumberError, where);
  const Device* device = FindDevice(name);
  // The name's full name and its drive's current directory, read once.
  QualifiedName qualified;
  if (device == nullptr) qualified = QualifyFileName(name, where);
  if (data_file.open) RaiseError(kFileAlreadyOpenError, where);
  data_file.name = name;
  for (char& c : data_file.name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  data_file.opened = true;

  if (device != nullptr) {
    OpenDevice(data_file, *device, where);
    return;
  }
  DataFile& record =
      StartRecord(data_file, OpenHostFile(qualified, where), kNoDevice);
  SetUpCharacterDevice(data_file, record, where);
}

bool DataFileAtEnd(DataFileSlot& data_file, FailurePoint where) {
  if (!data_file.open) RaiseError(kBadFileNameOrNumberError, where);
  DataFile& record = data_file.record;
  RefuseReadsOfDevice(record, where);
  return RecordAtEnd(record, where);
}

void ReadDataItems(DataFileSlot& data_file,
                   std::initializer_list<Single*> targets, FailurePoint where) {
  if (!data_file.open) RaiseError(kBadFileNameOrNumberError, where);
  DataFile& record = data_file.record;
  RefuseReadsOfDevice(record, where);
  ReadRecordItems(record, targets, where);
}

void NoteUnreadData(DataFileSlot& data_file) {
  if (!data_file.open || data_file.record.handle < 0) return;
  CountUnreadPairs(data_file.record, IsDiskFile(data_file.record.handle));
}

DataNotes ScanDataNotes(std::span<const uint8_t> bytes) {
  DataFile record;
  record.memory = bytes.data();
  record.memoryLeft = bytes.size();
  const FailurePoint where = AtOffset(0);
  int pairs = 0;
  // The reading of the dialogue, to its end or its first error.
  CatchRaisedError([&] {
    Single x, y;
    while (pairs < kMaxDataPairs && !RecordAtEnd(record, where)) {
      ReadRecordItems(record, {&x, &y}, where);
      ++pairs;
    }
  });
  if (pairs == kMaxDataPairs) CountUnreadPairs(record, true);
  if (!record.moreData) record.notes.EndData();
  return record.notes;
}

void CloseDataFile(DataFileSlot& data_file, FailurePoint where) {
  if (!data_file.open) return;
  bool character_device = data_file.record.characterDevice;
  int error = ReleaseRecord(data_file);
  if (error != 0)
    RaiseError(TransferFailureError(error, character_device), where);
}

const DataFile* DataFileRecord(const DataFileSlot& data_file) {
  return data_file.open ? &data_file.record : nullptr;
}

void DataFileSlot::CloseAtEndOfRun() {
  if (open) ReleaseRecord(*this);
}

const DataNotes& DataFileSlot::Notes() {
  if (!record.moreData) record.notes.EndData();
  return record.notes;
}

void DataFileSlot::WriteNotes() {
  if (!opened) return;
  std::string text = DataNotesText(Notes(), name);
  if (!text.empty()) WriteAll(kStandardErrorStream, text);
}

}  // namespace korvat
