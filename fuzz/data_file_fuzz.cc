// The data-file reader on any file bytes: the reading loop of the dialogue
// gives up to 1000 pairs of finite numbers or ends in one of the reader's
// numbered errors; an item too long (error 5) only where the bytes hold a
// run longer than the item limit; the record's buffer stays consistent.
// Then the same bytes item by item twice, by the byte rules alone and with
// items taken in place from the block where they lie whole: the same items,
// errors and positions. The notes of the reading, the run's and those of
// the bytes alone, are held to a count of their own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/number_text/parse_number.h"
#include "console/output/output.h"
#include "console/terminal/console_flags.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "datafile/data_file.h"
#include "datafile/data_item.h"
#include "datafile/data_notes.h"
#include "errors/program_end/run_end.h"
#include "fuzz/no_keys.h"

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

// The notes of the dialogue's reading, counted apart from the reader: the
// item rules byte by byte over the bytes before the end mark, each item's
// start line and its line feeds between two characters, the items begun
// on each line, and the items after the 1000th pair. Each kind's count and
// first line; `stopped` when ParseNumber's error ended the reading, whose
// last line the reader judges by where its reads stood.
struct ModelNotes {
  uint32_t counts[5] = {};
  uint32_t first_lines[5] = {};
  bool stopped = false;
  void Add(int kind, uint32_t line, uint32_t times = 1) {
    if (counts[kind] == 0) first_lines[kind] = line;
    counts[kind] += times;
  }
};
enum { kNotNumber, kDropped, kOddLine, kJoined, kUnread };

ModelNotes CountNotes(const uint8_t* data, size_t size) {
  ModelNotes notes;
  size_t n = 0;
  while (n < size && data[n] != korvat::kEndMark) ++n;
  size_t i = 0;
  uint32_t line = 1, line_items = 0;
  bool after_lf = false, counting = true;
  auto end_line = [&](bool at_lf) {
    if (!at_lf && counting && line_items != 0 && line_items != 2 && !after_lf) {
      notes.Add(kOddLine, line);
    }
    line_items = 0;
    after_lf = at_lf;
    ++line;
  };
  auto next_item = [&](std::string& item, uint32_t& item_line) {
    while (i < n && data[i] == ' ') ++i;
    if (i == n) return false;
    item_line = line;
    ++line_items;
    uint32_t pending = 0, joins = 0;
    bool characters = false;
    while (i < n) {
      const uint8_t c = data[i++];
      if (c == ' ') {
        while (i < n && data[i] == ' ') ++i;
        if (i < n && data[i] == ',') {
          ++i;
        } else if (i < n && data[i] == 13) {
          ++i;
          end_line(false);
          if (i < n && data[i] == 10) ++i;
        }
        break;
      }
      if (c == 13) {
        end_line(false);
        if (i < n && data[i] == 10) ++i;
        break;
      }
      if (c == ',') break;
      if (c == 0) continue;
      if (c == 10) {
        item += '\n';
        ++pending;
        end_line(true);
        for (;;) {
          while (i < n && data[i] == 10) {
            item += '\n';
            ++pending;
            end_line(true);
            ++i;
          }
          if (i == n || data[i] != 13) break;
          ++i;
          end_line(false);
          if (i == n || data[i] != 10) break;
          item += '\n';
          ++i;
        }
        continue;
      }
      if (pending != 0 && characters) joins += pending;
      pending = 0;
      characters = true;
      item += static_cast<char>(c);
    }
    if (joins != 0 && counting) notes.Add(kJoined, item_line, joins);
    return true;
  };
  int pairs = 0;
  bool ended = false;  // the data ended before a pair or an item
  while (!ended && pairs < 1000) {
    if (i == n) break;
    for (int k = 0; k < 2 && !ended; ++k) {
      std::string item;
      uint32_t item_line = 0;
      if (!next_item(item, item_line)) {
        ended = true;
        break;
      }
      korvat::ParsedNumber parsed;
      if (korvat::CatchRaisedError([&] {
            parsed = korvat::ParseNumber(item, 0, korvat::AtOffset(0));
          })) {
        notes.stopped = true;
        return notes;
      }
      size_t end = parsed.terminator == korvat::kEndOfText ? item.size()
                                                           : parsed.next - 1;
      bool digit = parsed.value.value() != 0.0f;
      for (size_t d = 0; d < end && !digit; ++d) {
        digit = item[d] >= '0' && item[d] <= '9';
      }
      if (!digit) {
        notes.Add(kNotNumber, item_line);
      } else if (parsed.terminator != korvat::kEndOfText) {
        notes.Add(kDropped, item_line);
      }
    }
    if (!ended) ++pairs;
  }
  if (pairs == 1000 && i < n) {
    counting = false;
    uint32_t items = 0, first = 0;
    std::string item;
    uint32_t item_line = 0;
    while (next_item(item, item_line)) {
      if (items++ == 0) first = item_line;
      item.clear();
    }
    if (items != 0) {
      notes.counts[kUnread] = (items + 1) / 2;
      notes.first_lines[kUnread] = first;
      return notes;
    }
    counting = true;
  }
  if (line_items != 0) end_line(false);
  return notes;
}

bool SameNotes(const ModelNotes& model, const korvat::DataNotes& notes) {
  const korvat::NoteCount* kinds[] = {
      &notes.not_numbers, &notes.text_dropped, &notes.odd_lines,
      &notes.joined_line_feeds, &notes.unread_pairs};
  for (int k = 0; k < 5; ++k) {
    // Where ParseNumber's error ended the reading, the last line is judged
    // by where the reads stood, which the bytes alone do not say.
    if (k == kOddLine && model.stopped) continue;
    if (kinds[k]->count != model.counts[k]) return false;
    if (kinds[k]->count != 0 && kinds[k]->first.line != model.first_lines[k])
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteFile(data, size)) return 0;
  const korvat::FailurePoint where = korvat::AtOffset(0x0003);
  // The slot of the run, whose console output, on a sink, is shown before
  // each read.
  korvat::StringSink sink;
  korvat_fuzz::NoKeys keys;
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
  const bool overlong = HoldsOverlongRun(data, size);
  if (error == 5 && !overlong) std::abort();
  if (const korvat::DataFile* file = korvat::DataFileRecord(data_file)) {
    if (file->bufferPosition > file->bufferCount ||
        file->bufferCount > file->bufferSize ||
        file->bufferSize > korvat::DataFile::kDiskBlockSize) {
      std::abort();
    }
  }
  // The notes: the run's, those of the bytes alone, and the independent
  // count agree (where no item grew too long, which the count does not
  // follow).
  if (!error) korvat::NoteUnreadData(data_file);
  korvat::CloseDataFile(data_file, where);
  if (!overlong) {
    const ModelNotes model = CountNotes(data, size);
    const korvat::DataNotes scanned =
        korvat::ScanDataNotes(std::span<const uint8_t>(data, size));
    if (!SameNotes(model, data_file.Notes()) || !SameNotes(model, scanned)) {
      std::abort();
    }
  }
  if (ReadItems(true) != ReadItems(false)) std::abort();
  return 0;
}
