// The data-file reader on any file bytes: the reading loop of the dialogue
// gives up to 1000 pairs of finite numbers or ends in one of the reader's
// numbered errors; an item too long (error 5) only where the bytes hold a
// run longer than the item limit; the record's buffer stays consistent.
// Then the same bytes item by item twice, by the byte rules alone and with
// items taken in place from the block where they lie whole: the same items,
// errors and positions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/output/output.h"
#include "console/terminal/console_flags.h"
#include "console/terminal/key_source.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "datafile/data_file.h"
#include "datafile/data_item.h"
#include "errors/program_end/run_end.h"

namespace {

// The file the bytes are written to, in a folder of this process alone;
// the typed name is its host path, which the name rules accept.
const std::string& DataPath() {
  static const std::string path = [] {
    std::string folder = "/tmp/kf" + std::to_string(getpid() % 100000);
    mkdir(folder.c_str(), 0700);
    return folder + "/points.dat";
  }();
  return path;
}

bool WriteFile(const uint8_t* data, size_t size) {
  int fd = open(DataPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  bool whole = write(fd, data, size) == static_cast<ssize_t>(size);
  close(fd);
  return whole;
}

bool IsReaderError(uint8_t number) {
  switch (number) {
    case 5:   // an item longer than the limit
    case 6:   // a number beyond Single
    case 13:  // a misused type mark
    case 62:  // the data ends before an item
      return true;
    default:
      return false;
  }
}

// Whether the bytes hold a run of more than the item limit without a byte
// that ends every item, which an item too long needs.
bool HoldsOverlongRun(const uint8_t* data, size_t size) {
  size_t run = 0;
  for (size_t k = 0; k < size; ++k) {
    run = korvat::item_rules::EndsEveryItem(data[k]) ? 0 : run + 1;
    if (run > korvat::kMaxItemLength) return true;
  }
  return false;
}

// The items of the file up to the first error, each with the error that
// ended the reading (0 for none) and where the record stood after it.
std::string ReadItems(bool in_block) {
  korvat::DataFile file;
  file.handle = open(DataPath().c_str(), O_RDONLY | O_CLOEXEC);
  if (file.handle < 0) std::abort();
  std::string steps;
  for (bool more = true; more && steps.size() < (1u << 20);) {
    std::string item;
    std::string_view view;
    std::optional<uint8_t> error;
    if (in_block && korvat::TakeItemInBlock(file, view)) {
      item = view;
    } else {
      error = korvat::CatchRaisedError(
          [&] { item = korvat::ScanDataItem(file, korvat::AtOffset(0x0003)); });
      more = !error;
    }
    steps += item + '|' + std::to_string(error.value_or(0)) + ',' +
             std::to_string(file.bufferPosition) + ',' +
             std::to_string(file.bufferCount) + (file.moreData ? ";" : ".");
  }
  close(file.handle);
  return steps;
}

// No key is ever read: the data file is read, not the keyboard.
class NoKeys final : public korvat::KeySource {
 public:
  std::optional<korvat::Key> Next(korvat::Interruption*) override {
    std::abort();
  }
  bool KeyWaiting() override { std::abort(); }
  void DiscardWaiting() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFile(data, size)) return 0;
  const korvat::FailurePoint where = korvat::AtOffset(0x0003);
  // The slot of the run, whose console output, on a sink, is shown before
  // each read.
  korvat::StringSink sink;
  NoKeys keys;
  korvat::Terminal terminal(
      korvat::ConsoleFlags{},
      korvat::Terminal::Parts{.output = sink, .keys = keys});
  korvat::ConsoleOutput output(terminal);
  korvat::DataFileSlot data_file(output);
  korvat::Single x, y;
  int pairs = 0;
  auto error = korvat::CatchRaisedError([&] {
    korvat::OpenDataFile(data_file, DataPath(), where);
    while (pairs < 1000 && !korvat::DataFileAtEnd(data_file, where)) {
      korvat::ReadDataItems(data_file, {&x, &y}, where);
      if (!std::isfinite(x.value()) || !std::isfinite(y.value())) std::abort();
      ++pairs;
    }
  });
  if (error && !IsReaderError(*error)) std::abort();
  if (error == 5 && !HoldsOverlongRun(data, size)) std::abort();
  if (const korvat::DataFile* file = korvat::DataFileRecord(data_file)) {
    if (file->bufferPosition > file->bufferCount ||
        file->bufferCount > file->bufferSize ||
        file->bufferSize > korvat::DataFile::kDiskBlockSize) {
      std::abort();
    }
  }
  korvat::CloseDataFile(data_file, where);
  if (ReadItems(true) != ReadItems(false)) std::abort();
  return 0;
}
