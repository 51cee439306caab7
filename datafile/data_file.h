// The one data file of the run: opening, the end test, reading, closing.
#ifndef KORVAT_DATAFILE_DATA_FILE_H_
#define KORVAT_DATAFILE_DATA_FILE_H_

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "console/output/output.h"
#include "datafile/data_file_record.h"
#include "datafile/data_notes.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"

namespace korvat {

// The one data file of the run, file number 1, opened for sequential input;
// the run owns its slot. Every failure raises its run-time error at `where`,
// the point just after the caller's statement.
class DataFileSlot {
 public:
  // `output` is shown whole before a read that may wait.
  explicit DataFileSlot(ConsoleOutput& output) : output_(output) {}
  DataFileSlot(const DataFileSlot&) = delete;
  DataFileSlot& operator=(const DataFileSlot&) = delete;

  // The end of the run closes the data file as CloseDataFile does, but
  // raises nothing: the run is already ending. Async-signal-safe
  // (RawMode::Leave and CloseHostFile only), as a signal that ends the run
  // calls it too.
  void CloseAtEndOfRun();

  // A terminal read as the data file while the program is stopped by job
  // control: its settings given back before the stop and its raw mode
  // taken again at the continuation. Async-signal-safe.
  void SuspendTerminal() {
    if (open) record.terminal.Suspend();
  }
  void ResumeTerminal() {
    if (open) record.terminal.Resume();
  }

  // The notes of the end of the run on standard error, one line for each
  // kind that the reading met (DataNotes): what it did that no error and
  // no result shows. The data ended ends its last line.
  void WriteNotes();

  // The notes so far of the data file last opened, its last line ended if
  // its data has ended.
  const DataNotes& Notes();

  // The record exists while `open` is set; both are read by the end of the
  // run from a signal handler.
  volatile sig_atomic_t open = 0;
  DataFile record;
  // Whether a file was named to be opened, and its name as the file system
  // sees it (a to z made upper case), for the notes.
  bool opened = false;
  std::string name;

  ConsoleOutput& output() { return output_; }

 private:
  ConsoleOutput& output_;
};

// Opens `name`, taken exactly as typed (nothing trimmed).
void OpenDataFile(DataFileSlot& data_file, std::string_view name,
                  FailurePoint where);

// True when no further byte of the data can be read: there is none, or the
// next byte is the end mark 26. Moves no byte.
bool DataFileAtEnd(DataFileSlot& data_file, FailurePoint where);

// One read statement: one numeric item per target, in order.
void ReadDataItems(DataFileSlot& data_file,
                   std::initializer_list<Single*> targets, FailurePoint where);

// After the last pair the dialogue reads: the pairs that a disk file still
// holds, counted for the notes and not read; nothing is raised.
void NoteUnreadData(DataFileSlot& data_file);

// The most pairs the dialogue reads.
inline constexpr int kMaxDataPairs = 1000;

// The notes that a run reading a data file of `bytes` would give: the
// dialogue's reading to its end, its first error or its 1000th pair, and
// the pairs after that. Touches nothing of the host's, and raises nothing.
DataNotes ScanDataNotes(std::span<const uint8_t> bytes);

// Closes the data file; nothing when it is not open.
void CloseDataFile(DataFileSlot& data_file, FailurePoint where);

// The record of the open data file, or null while none is open.
const DataFile* DataFileRecord(const DataFileSlot& data_file);

}  // namespace korvat

#endif  // KORVAT_DATAFILE_DATA_FILE_H_
