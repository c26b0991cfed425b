// The browser face: the dialogue in the terminal of a web page.
//
// The program runs in a worker of its page (web/runner.js), built to
// WebAssembly. What it writes to its standard output and error goes to the
// page's terminal as it is written; what the person types there comes in
// through web_wait_input (web/console.js), which waits for it without
// blocking the page. Two builds of this file give the two faces:
//   console_streams (WEB_SCREEN_CONSOLE=0)  the typed lines of the terminal,
//       edited by the page as a terminal does (echo, Backspace, Ctrl-D)
//   console_screen (WEB_SCREEN_CONSOLE=1)   the keys themselves, edited by the
//       screen console's own line editor
// Ctrl-C on the page is the break key of both; its Stop control ends a run
// with exit code 255, like closing the drawing window.
//
// While a program writes for a long time without reading (knighttour), the
// page's messages are let in every kYieldMs, so that a break is acted on at
// the next write, as on a terminal.
#include <emscripten.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/line_editor.hpp"
#include "console/screen.hpp"

extern "C" {
// Waits for input: typed bytes into `buffer` (their count), 0 at the end of
// the input, or one of the page's signals below.
int web_wait_input(char* buffer, int capacity);
// Lets the page's messages in; returns a signal, or 0.
int web_yield();
// Forgets the input typed ahead.
void web_drop_input();
}

namespace console::detail {

namespace {

constexpr int kBreakSignal = -1;  // Ctrl-C
constexpr int kStopSignal = -2;   // the page's Stop control
constexpr double kYieldMs = 20;
constexpr unsigned kCallsPerLook = 64;

bool g_ending = false;
ScreenCompanion* g_companion = nullptr;

// Brings a drawing shown beside the terminal up to date.
void ShowCompanion() {
  if (g_companion == nullptr) return;
  std::string ignored;
  g_companion->Poll(ignored);
}

void ActOn(int signal) {
  if (signal == kBreakSignal) {
    ShowCompanion();
    NoteBreak();
  } else if (signal == kStopSignal) {
    EndRun(255);
  }
}

// From every console operation: the page's messages let in now and then.
void MaybeYield() {
  static unsigned calls = 0;
  static double last = 0;
  if (g_ending || ++calls < kCallsPerLook) [[likely]]
    return;
  calls = 0;
  const double now = emscripten_get_now();
  if (now - last < kYieldMs) return;
  ActOn(web_yield());
  last = emscripten_get_now();
}

void NoMoreYields() { g_ending = true; }

#if WEB_SCREEN_CONSOLE

class WebDevice final : public Device {
 public:
  WebDevice() : output_(STDOUT_FILENO, true) { RegisterBreakEcho(STDOUT_FILENO, "^C\r\n"); }

  Output& Text() override { return output_; }

  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    while (true) {
      CheckBreak();
      if (!line_.empty()) {
        const std::size_t n = std::min(capacity, line_.size());
        std::memcpy(buffer, line_.data(), n);
        line_.erase(0, n);
        return n;
      }
      if (ApplyQueuedKeys()) continue;
      if (input_ended_) return 0;
      WaitForKeys();
    }
  }

  void ShowBreak() override {
    web_drop_input();
    Forget();
    line_.clear();
    editor_.Discard();
    output_.PutRaw("^C\r\n");
  }

  void Restore() override {
    g_ending = true;
    ShowCompanion();
  }

 private:
  void WaitForKeys() {
    ShowCompanion();
    char block[4096];
    const int n = web_wait_input(block, sizeof block);
    if (n > 0) {
      if (next_ == queued_.size()) Forget();
      decoder_.Feed(std::string_view(block, static_cast<std::size_t>(n)), queued_);
    } else if (n == 0) {
      if (!editor_.Line().empty()) line_ = editor_.Line();
      editor_.Discard();
      input_ended_ = true;
    } else {
      ActOn(n);
    }
  }

  void Forget() {
    queued_.clear();
    next_ = 0;
  }

  // Applies typed keys until a line is complete; true when one is.
  bool ApplyQueuedKeys() {
    while (next_ < queued_.size()) {
      const Key key = queued_[next_++];
      const EditEffect effect = editor_.Apply(key);
      for (std::size_t i = 0; i < effect.erased; ++i) EraseBack();
      if (!effect.echo.empty()) output_.Put(effect.echo);
      output_.OperationDone();
      if (effect.delivered) {
        line_ = editor_.TakeLine();
        return true;
      }
    }
    return false;
  }

  // Erases the character before the cursor, also across the edge of a row of
  // the page's 80-column terminal.
  void EraseBack() {
    const std::size_t width = output_.Width();
    const std::size_t column = output_.Column();
    if (column > 0 && column < width) {
      output_.PutRaw("\b \b");
      output_.SetColumn(column - 1);
      return;
    }
    const std::string last = "\x1b[" + std::to_string(width) + "G\x1b[K";
    output_.PutRaw(column == 0 ? "\x1b[A" + last : last);
    output_.SetColumn(width - 1);
  }

  Output output_;
  KeyDecoder decoder_{true};
  LineEditor editor_;
  bool input_ended_ = false;
  std::vector<Key> queued_;  // keys typed ahead, from next_ on
  std::size_t next_ = 0;
  std::string line_;  // the delivered line not yet read
};

#else

// The page echoes what is typed and shows "^C" for Ctrl-C itself, as a
// terminal does; the break then adds the line end.
class WebDevice final : public Device {
 public:
  WebDevice() : output_(STDOUT_FILENO, true) { RegisterBreakEcho(STDOUT_FILENO, "\r\n"); }

  Output& Text() override { return output_; }

  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    while (true) {
      CheckBreak();
      const int n = web_wait_input(buffer, static_cast<int>(capacity));
      if (n >= 0) return static_cast<std::size_t>(n);
      ActOn(n);
    }
  }

  void ShowBreak() override {
    web_drop_input();
    output_.PutRaw("\r\n");
  }

  void Restore() override { g_ending = true; }

 private:
  Output output_;
};

#endif

}  // namespace

Device& TheDevice() {
  static WebDevice device;
  // Registered after the runtime's own end-of-run handler, so it runs first:
  // nothing waits once the run is ending.
  static const bool started = (StartRuntime(), std::atexit(NoMoreYields), true);
  (void)started;
  MaybeYield();
  return device;
}

}  // namespace console::detail

namespace console {

void AttachCompanion(ScreenCompanion* companion) { detail::g_companion = companion; }

}  // namespace console

// The page's way to end a run whose main block has returned (web/runner.js):
// the end-of-run handlers run as after any main block.
extern "C" EMSCRIPTEN_KEEPALIVE void web_exit(int code) { std::exit(code); }
