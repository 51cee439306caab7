// Redirected bytes entered a run at a time (FeedRedirectedBytes) against
// the editor's own rules, a byte at a time, on any byte stream: the same
// lines, the same offsets where they end, the same beeps, and with an echo
// the same bytes on the screen, the same count of line feeds without a
// carriage return before them. The first byte picks the size of the blocks
// in which the input arrives.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "console/input/echo.h"
#include "console/input/line_editor.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"

namespace {

using korvat::FeedExtent;
using korvat::LineEditor;

struct Shown {
  std::string bytes;  // beeps, and the echo when there is one
  std::string lines;  // each line and where it ended
  int key_line_flips = 0;
  size_t lone_line_feeds = 0;
};

class ShowingScreen {
 public:
  explicit ShowingScreen(bool echo) : echo_(echo) {}

  void Show(LineEditor& editor, Shown& shown) {
    // As the prompted input shows them: the beeps before the change, the
    // echo of the change, then the beeps of the keys refused after it.
    korvat::ScreenUpdate update = editor.TakeUpdate();
    shown.bytes.append(static_cast<size_t>(update.beeps), '\a');
    shown.key_line_flips += update.key_line_flips;
    if (echo_) {
      renderer_.Show(editor.line(), editor.cursor(), update, screen_);
      shown.bytes += sink_.Take();
    }
    shown.bytes.append(static_cast<size_t>(update.beeps_after_change), '\a');
  }

 private:
  bool echo_;
  korvat::EchoRenderer renderer_{5, 80};
  korvat::StringSink sink_;
  korvat::VtScreen screen_{sink_, korvat::VtDialect{}};
};

void EndLine(LineEditor& editor, size_t end, Shown& shown) {
  if (editor.state() == LineEditor::State::kEditing) editor.FinishAtEnd();
  shown.lines += std::string(editor.line()) + '|' + std::to_string(end) + '|' +
                 std::to_string(editor.cursor()) + '|' +
                 std::to_string(static_cast<int>(editor.state())) + '\n';
}

Shown ByteByByte(std::span<const uint8_t> input, bool echo) {
  Shown shown;
  size_t at = 0;
  for (bool broken = false; !broken && at < input.size();) {
    LineEditor editor;
    ShowingScreen screen(echo);
    while (editor.state() == LineEditor::State::kEditing && at < input.size()) {
      if (input[at] == '\n' && (at == 0 || input[at - 1] != '\r')) {
        ++shown.lone_line_feeds;
      }
      std::optional<korvat::EditInput> action =
          korvat::ActionOfRedirectedByte(input[at++]);
      if (action) editor.Feed(*action, true);
      screen.Show(editor, shown);
    }
    broken = editor.state() == LineEditor::State::kBroken;
    EndLine(editor, at, shown);
    screen.Show(editor, shown);
  }
  return shown;
}

Shown InRuns(std::span<const uint8_t> input, size_t block, FeedExtent extent) {
  Shown shown;
  korvat::RedirectedFeed feed;  // one feed from line to line, as a run has
  size_t at = 0;
  size_t block_end = 0;
  for (bool broken = false; !broken && at < input.size();) {
    LineEditor editor;
    ShowingScreen screen(extent == FeedExtent::kOneChange);
    while (editor.state() == LineEditor::State::kEditing) {
      screen.Show(editor, shown);
      if (at == block_end) {
        if (at == input.size()) break;
        block_end = std::min(input.size(), at + block);
      }
      size_t taken = korvat::FeedRedirectedBytes(
          feed, editor, input.subspan(at, block_end - at), extent);
      if (taken == 0) std::abort();  // it would never end
      at += taken;
    }
    broken = editor.state() == LineEditor::State::kBroken;
    EndLine(editor, at, shown);
    screen.Show(editor, shown);
  }
  shown.lone_line_feeds = feed.lone_line_feeds;
  return shown;
}

bool Same(const Shown& a, const Shown& b) {
  return a.bytes == b.bytes && a.lines == b.lines &&
         a.key_line_flips == b.key_line_flips &&
         a.lone_line_feeds == b.lone_line_feeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t block = 1 + data[0] % 64;  // blocks of 1 to 64 bytes
  if (data[0] >= 192) block = 4096;
  std::span<const uint8_t> input(data + 1, size - 1);
  if (!Same(InRuns(input, block, FeedExtent::kOneChange),
            ByteByByte(input, true))) {
    std::abort();
  }
  if (!Same(InRuns(input, block, FeedExtent::kWholeLine),
            ByteByByte(input, false))) {
    std::abort();
  }
  return 0;
}
