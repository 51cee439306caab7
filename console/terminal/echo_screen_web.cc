// The browser's and Node's echo screen: a VtScreen on the page's terminal.
#include <optional>

#include "console/terminal/echo_screen_host.h"
#include "console/terminal/out_channel.h"
#include "console/terminal/vt_screen.h"
#include "host/web_bridge_web.h"

namespace korvat {
namespace {

// The page's terminal emulator, like a terminal under Node, takes the
// escape sequences of a VtScreen, and its text in UTF-8.
class WebEchoScreen final : public HostEchoScreen {
 public:
  Screen* Open(OutChannel& standard_output,
               bool on_keyboard_terminal) override {
    OutChannel* channel = &standard_output;
    if (on_keyboard_terminal) {
      int stream = WebEchoStream();
      if (stream < 0) return nullptr;
      echo_terminal_.set_stream(stream);
      channel = &echo_terminal_;
    }
    VtDialect dialect;
    dialect.utf8 = true;
    screen_.emplace(*channel, dialect);
    return &*screen_;
  }

  bool ReadSize(int& rows, int& columns) override {
    return WebScreenSize(rows, columns);
  }

  // The page's terminal keeps its size for the whole run.
  void WatchSize() override {}
  bool TakeSizeChange() override { return false; }

 private:
  // The echo screen while standard output is redirected (under Node only).
  OutChannel echo_terminal_{-1};
  std::optional<VtScreen> screen_;
};

}  // namespace

std::unique_ptr<HostEchoScreen> MakeHostEchoScreen() {
  return std::make_unique<WebEchoScreen>();
}

}  // namespace korvat
