// DataFile, the record of the open data file: its handle, device and buffer.
#ifndef KORVAT_DATAFILE_DATA_FILE_RECORD_H_
#define KORVAT_DATAFILE_DATA_FILE_RECORD_H_

#include <cstddef>
#include <cstdint>

#include "datafile/data_notes.h"
#include "host/raw_mode_host.h"

namespace korvat {

class ConsoleOutput;

// The record of the open data file.
struct DataFile {
  static constexpr uint16_t kDiskBlockSize = 512;

  uint8_t mode = 1;        // sequential input, the only mode in use
  int handle = -1;         // none for a device of the device table
  uint8_t deviceKind = 0;  // a device's code; 0 for a name of the file system
  bool moreData = true;    // cleared for good at the end of the data
  bool characterDevice = false;
  // The console output, shown whole before a read that may wait (a FIFO, a
  // terminal, a serial line); none where nothing is printed.
  ConsoleOutput* output = nullptr;
  uint16_t bufferSize = kDiskBlockSize;  // bytes asked for per system read
  uint16_t bufferCount = 0;              // bytes held from the last read
  uint16_t bufferPosition = 0;           // index of the next byte to deliver
  uint8_t buffer[kDiskBlockSize] = {};
  RawMode terminal;  // a terminal's settings while it is read raw
  // Bytes read from memory in place of the handle, when `memory` is set
  // (a scan of a file's bytes alone): what is left of them.
  const uint8_t* memory = nullptr;
  size_t memoryLeft = 0;
  // What the reading did that its results hide, for the notes at the end of
  // the run.
  DataNotes notes;
};

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_FILE_RECORD_H_
