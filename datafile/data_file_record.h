// DataFile, the record of the open data file: its handle, device and buffer.
#ifndef KORVAT_DATAFILE_DATA_FILE_RECORD_H_
#define KORVAT_DATAFILE_DATA_FILE_RECORD_H_

#include <cstdint>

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
  // The line feeds met without a carriage return before them, for the
  // note at the end of the run.
  uint32_t loneLineFeeds = 0;
};

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_FILE_RECORD_H_
