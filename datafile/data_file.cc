// The one data file of the run: opening, the end test, reading, closing.
#include "datafile/data_file.h"

#include <atomic>
#include <csignal>
#include <string>

#include "console/number_text/number_text.h"
#include "datafile/data_item.h"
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

// The note of a data file with lone line feeds: its numbers on either side
// of each ran together, which no error shows.
void NoteLoneLineFeeds(const DataFile& record, const std::string& name) {
  uint32_t count = record.loneLineFeeds;
  if (count == 0) return;
  std::string line = "korvat: " + name + ": " + std::to_string(count) +
                     (count == 1 ? " line feed" : " line feeds") +
                     " without a carriage return; the numbers on either side"
                     " ran together (see korvat(1), DATA FILES)\n";
  WriteAll(kStandardErrorStream, line);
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
  if (!record.moreData) return true;
  if (ReadDataByte(record, where) == kDataEnd) return true;
  UnreadDataByte(record);
  return false;
}

void ReadDataItems(DataFileSlot& data_file,
                   std::initializer_list<Single*> targets, FailurePoint where) {
  if (!data_file.open) RaiseError(kBadFileNameOrNumberError, where);
  DataFile& record = data_file.record;
  RefuseReadsOfDevice(record, where);
  for (Single* target : targets) {
    std::string scanned;
    std::string_view item;
    if (!TakeItemInBlock(record, item)) {
      scanned = ScanDataItem(record, where);
      item = scanned;
    }
    // Whatever follows the number in the item is ignored.
    *target = ParseNumber(item, 0, where).value;
  }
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

void DataFileSlot::WriteNotes() const {
  if (opened) NoteLoneLineFeeds(record, name);
}

}  // namespace korvat
