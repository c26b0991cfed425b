// The browser face: the dialogue in the terminal of a web page.
//
// The program runs in a worker of its page (web/runner.js), built to
// WebAssembly. What it writes to its standard output and error goes to the
// page's terminal as it is written; what the person types there comes in
// through web_wait_input (web/library.js), which waits for it without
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
// the next write, as on a terminal, and what it wrote is handed to the page
// every kShowMs in between, so that the page's terminal takes it in while
// the program goes on rather than all at the end.
#include "console/web.hpp"

#include <emscripten.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/screen.hpp"
#include "console/screen_keys.hpp"
#include "console/shared_numbers.hpp"

extern "C" {
// Waits for input: typed bytes into `buffer` (their count), 0 at the end of
// the input, or one of the page's signals below. `enter`: 1 when the
// program waits for Enter to go on, 0 when for a reply (the page says which).
int web_wait_input(char* buffer, int capacity, int enter);
// Lets the page's messages in, waiting up to `ms` for one; returns a
// signal, or 0.
int web_wait(double ms);
// Forgets the input typed ahead.
void web_drop_input();
}

namespace console {

namespace detail {

namespace {

using shared::kBreakSignal;
using shared::kStopSignal;
constexpr double kYieldMs = 20;
constexpr double kShowMs = 4;
constexpr unsigned kOperationsPerLook = 64;

bool g_no_more_yields = false;
void (*g_show_at_end)() = nullptr;
void (*g_take_beside)() = nullptr;
void (*g_show_beside)() = nullptr;

// Nothing waits once the run is ending; what stands beside the terminal is
// shown as it stands.
void NoMoreYields() {
  if (g_no_more_yields) return;
  g_no_more_yields = true;
  if (g_show_at_end != nullptr) g_show_at_end();
}

void ActOn(int signal) {
  if (signal == kBreakSignal) {
    NoteBreak();
  } else if (signal == kStopSignal) {
    NoMoreYields();
    EndRun(255);
  }
}

void ShowOutput();

// From every console operation: the page's messages let in now and then.
void MaybeYield() {
  static unsigned calls = 0;
  static double last = 0;
  static double shown = 0;
  if (g_no_more_yields || ++calls < kOperationsPerLook) [[likely]]
    return;
  calls = 0;
  const double now = emscripten_get_now();
  if (now - shown >= kShowMs) {
    ShowOutput();
    shown = now;
  }
  if (now - last < kYieldMs) return;
  ShowOutput();
  ActOn(web_wait(0));
  last = emscripten_get_now();
}

#if WEB_SCREEN_CONSOLE

class WebDevice final : public Device, KeyFeed {
 public:
  // The page's terminal hands over each key's bytes at once: an Esc with
  // nothing after it is the Esc key.
  WebDevice() : output_(STDOUT_FILENO, true), keys_(*this, output_, true, true, true) {
    RegisterBreakEcho(STDOUT_FILENO, "^C\r\n");
  }

  Output& Text() override { return output_; }
  std::size_t Fetch(char* buffer, std::size_t capacity) override { return keys_.Fetch(buffer, capacity); }

  void ShowBreak() override {
    NoMoreYields();
    keys_.ShowBreak();
  }

  // After a run-time error report, with the drawing on the page: the
  // picture stays on view until Enter or Esc is pressed, on the terminal or
  // on the picture, or the run is stopped; the page's terminal always has a
  // person at it.
  void HoldAfterReport() override {
    NoMoreYields();
    keys_.Hold();
  }

  void Attach(ScreenCompanion* companion) { keys_.Attach(companion); }

 private:
  // Waits for what the page sends: typed bytes, the end of the input, or a
  // signal; a key on the drawing cuts the wait short. The page wakes the
  // wait itself, so it needs no timeout.
  Waited WaitForBytes(std::string& bytes, std::chrono::milliseconds /*timeout*/) override {
    char block[4096];
    const int n = web_wait_input(block, sizeof block, AwaitingEnter() ? 1 : 0);
    if (n > 0) {
      bytes.assign(block, static_cast<std::size_t>(n));
      return Waited::kBytes;
    }
    if (n == 0) return Waited::kEnded;
    if (n == kBreakSignal) {
      NoteBreak();
      return Waited::kBreak;
    }
    if (n == kStopSignal) {
      NoMoreYields();
      return Waited::kGone;
    }
    return Waited::kNothing;  // shared::kCanvasKeySignal: the companion hands the key over
  }

  void DropTypedAhead() override { web_drop_input(); }
  std::size_t Width() override { return 80; }

  Output output_;
  ScreenKeys keys_;
};

#else

// The page echoes what is typed and shows "^C" for Ctrl-C itself, as a
// terminal does; the break then adds the line end.
//
// The output is held in the console's block and handed to the page when
// the program waits for input, every kShowMs while it writes (and when the
// page's messages are let in), and at the end: what a person sees is the same
// as with every write handed over, and a program that writes thousands of
// short lines (knighttour) does not cross into the page for each.
class WebDevice final : public Device {
 public:
  WebDevice() : output_(STDOUT_FILENO, false) { RegisterBreakEcho(STDOUT_FILENO, "\r\n"); }

  Output& Text() override { return output_; }

  std::size_t Fetch(char* buffer, std::size_t capacity) override {
    if (!output_.Flush()) AbortRun(kOutputFailed);
    while (true) {
      CheckBreak();
      const int n = web_wait_input(buffer, static_cast<int>(capacity), AwaitingEnter() ? 1 : 0);
      if (n >= 0) return static_cast<std::size_t>(n);
      ActOn(n);
    }
  }

  void ShowBreak() override {
    NoMoreYields();
    web_drop_input();
    output_.PutRaw("\r\n");
  }

  void HoldAfterReport() override { NoMoreYields(); }

 private:
  Output output_;
};

#endif

WebDevice& Web() { return StartedDevice<WebDevice>(); }

// The output held so far, handed to the page.
void ShowOutput() {
  if (!Web().Text().Flush()) AbortRun(kOutputFailed);
}

}  // namespace

Device& TheDevice() {
  static WebDevice& device = Web();
  // Registered after the runtime's own end-of-run handler, so it runs first.
  static const bool started = (std::atexit(NoMoreYields), true);
  (void)started;
  MaybeYield();
  return device;
}

}  // namespace detail

#if WEB_SCREEN_CONSOLE
void AttachCompanion(ScreenCompanion* companion) { detail::Web().Attach(companion); }
#else
void AttachCompanion(ScreenCompanion* /*companion*/) {}
#endif

void NoteBreak() { detail::OnInterrupt(SIGINT); }

// What the program wrote before it waits is on the page while it waits (a
// run held by the Recursion panel shows its output so far).
void web::Wait(double ms) {
  if (detail::g_no_more_yields) return;
  detail::ShowOutput();
  detail::ActOn(web_wait(ms));
}

void web::ShowWritten() {
  if (!detail::g_no_more_yields) detail::ShowOutput();
}

void web::ShowAtEnd(void (*show)()) { detail::g_show_at_end = show; }

void web::ShowBesideBy(void (*show)()) { detail::g_show_beside = show; }

void web::ShowBeside() {
  if (detail::g_show_beside != nullptr) {
    detail::g_show_beside();
    return;
  }
  if (detail::g_show_at_end != nullptr) detail::g_show_at_end();
}

void web::TakeBesideBy(void (*take)()) { detail::g_take_beside = take; }

void web::TakeBeside() {
  if (detail::g_take_beside != nullptr) detail::g_take_beside();
}

}  // namespace console

// The page's way to end a run whose main block has returned (web/runner.js):
// the end-of-run handlers run as after any main block.
extern "C" EMSCRIPTEN_KEEPALIVE void web_exit(int code) { std::exit(code); }
