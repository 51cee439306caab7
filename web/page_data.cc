// What the program reads of a data file, told before a run: the pairs that
// the dialogue's reading loop makes of it under the name typed for it, the
// error that would end that loop, whether data lies beyond the 1000th
// pair, the lone line feeds met, the notes the run would write at its end, and
// the file's first items as the item scanner gives them. Exported from the
// browser build's WebAssembly for the page's file list (web/page.js), and asked
// of the instance that never runs, whose current directory holds the page's
// files.
#include <emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/number_text/format_number.h"
#include "console/output/output.h"
#include "console/terminal/console_flags.h"
#include "console/terminal/key_source.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/terminal.h"
#include "datafile/data_file.h"
#include "datafile/data_item.h"
#include "datafile/data_notes.h"
#include "errors/arithmetic/single.h"
#include "errors/program_end/failure_point.h"
#include "errors/program_end/run_end.h"
#include "fit/file_answer.h"

namespace {

using korvat::Single;

// The page shows the first few of the pairs and of the items.
constexpr int kShownPairs = 5;
constexpr int kShownItems = 12;

constexpr korvat::FailurePoint kHere = korvat::AtOffset(0);

// The console of the check: nothing is typed and its output goes nowhere.
class NoKeys final : public korvat::KeySource {
 public:
  std::optional<korvat::Key> Next(korvat::Interruption*) override {
    return std::nullopt;
  }
  bool KeyWaiting() override { return false; }
  void DiscardWaiting() override {}
};

// `text` as a JSON string; its bytes of 128 and above as the characters of
// the same codes, as the program's own character set has them.
void AppendString(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

// A Single as the program prints it, without the blank of its sign.
std::string Shown(Single value) {
  std::string_view text = korvat::FormatNumber(value).view();
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return std::string(text);
}

// The notes of `notes` for the data file `name`, one object each, by kind:
// {"kind", "count", "text"}, the text as the run writes it at its end. The
// page leaves out those it tells in its own words (its marks of LF line
// ends and of a byte order mark, with their cures).
void AppendNotes(std::string& out, const korvat::DataNotes& notes,
                 const std::string& name) {
  struct Kind {
    const char* name;
    korvat::NoteCount korvat::DataNotes::*count;
  };
  static constexpr Kind kKinds[] = {
      {"notNumbers", &korvat::DataNotes::not_numbers},
      {"textDropped", &korvat::DataNotes::text_dropped},
      {"oddLines", &korvat::DataNotes::odd_lines},
      {"joinedLineFeeds", &korvat::DataNotes::joined_line_feeds},
      {"unreadPairs", &korvat::DataNotes::unread_pairs},
  };
  bool first = true;
  for (const Kind& kind : kKinds) {
    const korvat::NoteCount& note = notes.*kind.count;
    if (note.count == 0) continue;
    // The notes of this kind alone, in the words of the run's end.
    korvat::DataNotes alone;
    alone.*kind.count = note;
    alone.odd_line_items = notes.odd_line_items;
    std::string text = korvat::DataNotesText(alone, name);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    out += first ? "{\"kind\":" : ",{\"kind\":";
    first = false;
    AppendString(out, kind.name);
    out += ",\"count\":" + std::to_string(note.count) + ",\"text\":";
    AppendString(out, text);
    out += '}';
  }
}

// The dialogue's reading loop on the file that `answer` opens: the end
// test and one read of x and y, for at most 1000 pairs, then what is left
// counted for the notes; the count, the first pairs, the error that ends
// it (0 for none) and the notes.
void AppendPairs(std::string& out, const std::string& answer) {
  korvat::StringSink sink;
  NoKeys keys;
  korvat::Terminal terminal(
      korvat::ConsoleFlags{},
      korvat::Terminal::Parts{.output = sink, .keys = keys});
  korvat::ConsoleOutput output(terminal);
  korvat::DataFileSlot slot(output);
  int count = 0;
  std::string pairs;
  const std::optional<uint8_t> error = korvat::CatchRaisedError([&] {
    korvat::OpenDataFile(slot, answer, kHere);
    while (count < korvat::kMaxDataPairs &&
           !korvat::DataFileAtEnd(slot, kHere)) {
      Single x;
      Single y;
      korvat::ReadDataItems(slot, {&x, &y}, kHere);
      if (count < kShownPairs) {
        pairs += count == 0 ? "[" : ",[";
        AppendString(pairs, Shown(x));
        pairs += ',';
        AppendString(pairs, Shown(y));
        pairs += ']';
      }
      ++count;
    }
    korvat::NoteUnreadData(slot);
  });
  // The notes that the run would write at its end, in its own words.
  const korvat::DataNotes notes = slot.Notes();
  const std::string name = slot.opened ? slot.name : answer;
  slot.CloseAtEndOfRun();
  out += "\"count\":" + std::to_string(count) + ",\"pairs\":[" + pairs +
         "],\"error\":" + std::to_string(error.value_or(0)) + ",\"notes\":[";
  AppendNotes(out, notes, name);
  out += ']';
}

// The first items of the file `host_name` as the item scanner gives them,
// on a record of its own, up to the error that ends the scan (62 at the
// end of the data), which is not shown.
void AppendItems(std::string& out, const char* host_name) {
  korvat::DataFile file;
  file.handle = open(host_name, O_RDONLY | O_CLOEXEC);
  out += ",\"items\":[";
  std::optional<uint8_t> error;
  for (int i = 0; i < kShownItems && file.handle >= 0 && !error; ++i) {
    error = korvat::CatchRaisedError([&] {
      const std::string item = korvat::ScanDataItem(file, kHere);
      if (i > 0) out += ',';
      AppendString(out, item);
    });
  }
  if (file.handle >= 0) close(file.handle);
  out += ']';
}

}  // namespace

extern "C" {

// What the program reads of the file `host_name` of the current directory,
// as JSON: {"answer", "count", "pairs", "error", "notes", "items"}; without the
// reading loop's part when no typed answer opens the file. The text is the
// page's to free.
EMSCRIPTEN_KEEPALIVE char* korvat_check_data(const char* host_name) {
  std::string out = "{";
  const std::optional<std::string> answer = korvat::AnswerFor(host_name);
  if (answer) {
    out += "\"answer\":";
    AppendString(out, *answer);
    out += ',';
    AppendPairs(out, *answer);
  } else {
    out += "\"answer\":null";
  }
  AppendItems(out, host_name);
  out += '}';
  char* text = static_cast<char*>(std::malloc(out.size() + 1));
  if (text != nullptr) std::memcpy(text, out.c_str(), out.size() + 1);
  return text;
}
}
