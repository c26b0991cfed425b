// The Recursion panel of the program's web page (web/recursion.js): the
// activations open now, how deep, the deepest so far and how many so far,
// and stepping by activation event.
//
// The panel watches the run's activations when the page has it open at the
// start (and stops watching when it is closed during the run). The open
// activations are the console's frames (recursion.hpp); their labels are
// made only when they are shown: a few times a second at full speed, where
// the panel is told of one entry in kEventsPerLook, at each event below it,
// and exactly where the run stands while it is paused.
//
// Pause stops at the next event (an entry, a value held or a return), also
// before the first one when pressed while the program waits for a reply;
// Step lets one event on; Go on runs on at the pace chosen (full speed, or
// from 8192 down to 4 events a second on the console programs, whose pace
// the panel sets; the figures keep the canvas's pace of drawing calls).
//
// Compiled into each program of the browser build (console/web.cmake); the
// worker starts it with the program (web_recursion_start).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/device.hpp"
#include "console/recursion.hpp"
#include "console/web.hpp"
#include "console/web_tree_feed.hpp"

extern "C" {
// The next control pressed on the panel, or 0.
int web_recursion_control();
// Shows the numbers (the events so far too), whether the run is paused, the
// event it stands at, and the stack's rows (one a line, outermost first),
// UTF-8.
void web_recursion_show(double depth, double deepest, double activations, double events, int paused, const char* event,
                        const char* rows);
}

namespace {

using console::recursion::Value;
using Clock = std::chrono::steady_clock;

// The controls, as web/recursion.js numbers them.
enum Control : int { kNone = 0, kPause, kStep, kGo, kSlower, kFaster, kClose };

// At full speed the panel is told of one entry in kEventsPerLook (and of
// the outermost return), and shows the stack every kShowEvery; below it, it
// is told of each event, and shows it at most every kShowSlowed.
constexpr unsigned kEventsPerLook = 4096;
constexpr auto kShowEvery = std::chrono::milliseconds(250);
constexpr auto kShowSlowed = std::chrono::milliseconds(60);
// More open activations than this fold in the middle: the outermost and
// the innermost stay.
constexpr std::size_t kRowsShown = 40;
constexpr int kSlowest = 12;  // 4 events a second, as the canvas's slowest pace

using console::recursion::Frame;
using console::recursion::Label;

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

class Panel final : public console::recursion::Watcher {
 public:
  void Entered() override {
    tree_.Entered(console::recursion::Stack().back());
    Event("entered", nullptr);
  }

  void Holds(std::string_view name, const Value& value) override {
    ++holds_;
    tree_.Holds(name, value);
    Event("holds", nullptr);
  }

  void Skipped(std::uint64_t) override {}

  void Returned(const Value* result) override {
    // Shown as it returns, still on the stack.
    returning_ = 1;
    tree_.Returned(result);
    Event("returns", result);
    // The outermost returns: the numbers shown exactly, with no call open.
    if (console::recursion::Stack().size() == 1 && !closed_) Show("", false, true);
    returning_ = 0;
  }

  // As the run ends, however it ends: the numbers and the stack as they
  // stand (a run ended while held at a return, by Stop say, with the
  // returning call still open, as the panel showed it there).
  void Final() {
    if (!closed_) Show("", false);
  }

  // Before the first activation: a pause pressed while the program waits
  // for a reply holds the run there, so the first event is looked at.
  void Start() { Show("", false); }

  // Whether it is told of each event from the start: for the page's tree,
  // or to stop at an event.
  bool TakesEachEvent() const { return tree_.Taking() || target_ != 0; }

 private:
  void Event(const char* what, const Value* result) {
    TakeControls();
    if (closed_) return;
    // The event the page asked to stop at: held there as at a pause.
    if (target_ != 0 && EventsSoFar() == target_) [[unlikely]] {
      target_ = 0;
      paused_ = true;
      steps_ = 0;
    }
    const Clock::time_point now = Clock::now();
    if (paused_) {
      Hold(what, result);
    } else if (step_ != 0) {
      if (now - last_show_ >= kShowSlowed) Show(EventText(what, result), false);
      Rest();
    } else if (now - last_show_ >= kShowEvery) {
      // Lets the page's messages in too, so that Pause is seen at once.
      console::web::Wait(0);
      TakeControls();
      Show(EventText(what, result), false);
      if (paused_) Hold(what, result);
    }
  }

  // Paused at this event: shown as it stands, until Step or Go on.
  void Hold(const char* what, const Value* result) {
    Show(EventText(what, result), true);
    console::web::ShowBeside();
    while (paused_ && steps_ == 0 && !closed_) {
      console::web::Wait(200);
      TakeControls();
    }
    if (steps_ > 0) --steps_;
    if (!paused_) Show(EventText(what, result), false);
  }

  // Below full speed: until the next event is due.
  void Rest() {
    const auto interval = std::chrono::nanoseconds(std::chrono::seconds(1)) / (4u << (kSlowest - step_));
    const Clock::time_point now = Clock::now();
    if (due_ < now - interval) due_ = now;
    due_ += interval;
    console::web::ShowBeside();
    while (!paused_ && step_ != 0 && !closed_) {
      const Clock::time_point at = Clock::now();
      if (at >= due_) break;
      console::web::Wait(std::chrono::duration<double, std::milli>(due_ - at).count());
      TakeControls();
    }
  }

  void TakeControls() {
    for (int control = web_recursion_control(); control != kNone; control = web_recursion_control()) {
      switch (control) {
        case kPause:
          paused_ = true;
          steps_ = 0;
          break;
        case kStep:
          if (paused_) ++steps_;
          paused_ = true;
          break;
        case kGo:
          paused_ = false;
          steps_ = 0;
          break;
        case kSlower:
          step_ = std::min(step_ + 1, kSlowest);
          break;
        case kFaster:
          step_ = std::max(step_ - 1, 0);
          break;
        case kClose:
          closed_ = true;
          console::recursion::Watch(nullptr);
          return;
        default:
          break;
      }
    }
    // At full speed the panel looks at the run now and then.
    const std::uint32_t every = paused_ || step_ != 0 || TakesEachEvent() ? 1 : kEventsPerLook;
    if (every != every_) {
      every_ = every;
      console::recursion::TakeEvents(every);
    }
  }

  // The entries, the returns and the values held so far; an activation
  // returning counts as returned, and as open until it has.
  std::uint64_t EventsSoFar() const {
    const console::recursion::Counts counts = console::recursion::Counted();
    return 2 * counts.activations - static_cast<std::uint64_t>(counts.depth) + holds_ +
           static_cast<std::uint64_t>(returning_);
  }

  std::string EventText(const char* what, const Value* result) const {
    const std::span<const Frame> stack = console::recursion::Stack();
    if (stack.empty()) return "";
    std::string text = std::string(what) + " " + Label(stack.back());
    if (result != nullptr) text += " = " + console::recursion::Shown(*result);
    return text;
  }

  // `outermost_returned`: shown as the outermost activation returns, which
  // is still on the stack.
  void Show(const std::string& event, bool paused, bool outermost_returned = false) {
    console::recursion::Counts counts = console::recursion::Counted();
    const std::span<const Frame> stack = console::recursion::Stack();
    const std::uint64_t events = EventsSoFar();
    std::size_t n = stack.size();
    if (outermost_returned) {
      counts.depth -= 1;
      n = 0;
    }
    std::string rows;
    const auto row = [&](std::size_t i) {
      rows += Label(stack[i]);
      rows += '\n';
    };
    if (n <= kRowsShown) {
      for (std::size_t i = 0; i < n; ++i) row(i);
    } else {
      const std::size_t outer = kRowsShown / 2;
      const std::size_t inner = kRowsShown - outer - 1;
      for (std::size_t i = 0; i < outer; ++i) row(i);
      rows += "\u2026 " + Grouped(n - outer - inner) + " more \u2026\n";
      for (std::size_t i = n - inner; i < n; ++i) row(i);
    }
    if (!rows.empty()) rows.pop_back();
    tree_.Send();
    web_recursion_show(static_cast<double>(counts.depth), static_cast<double>(counts.deepest),
                       static_cast<double>(counts.activations), static_cast<double>(events), paused ? 1 : 0,
                       event.c_str(), rows.c_str());
    last_show_ = Clock::now();
  }

  console::web::TreeFeed tree_;
  // The event to stop at, counted from 1 (0: none).
  std::uint64_t target_ = static_cast<std::uint64_t>(web_recursion_target());
  std::uint64_t holds_ = 0;
  int returning_ = 0;
  bool paused_ = false;
  bool closed_ = false;
  unsigned steps_ = 0;
  int step_ = 0;  // 0 full speed; each step slower halves the rate
  std::uint32_t every_ = 1;
  Clock::time_point due_{};
  Clock::time_point last_show_{};
};

Panel* g_panel = nullptr;

bool ShowFinal(const char* /*cut*/, void (* /*then*/)()) {
  if (g_panel != nullptr) g_panel->Final();
  return true;
}

}  // namespace

// Called by the page's worker just before the program's main block runs:
// the panel watches the run when the page has it open.
extern "C" EMSCRIPTEN_KEEPALIVE void web_recursion_start(int open) {
  if (open == 0) return;
  static Panel panel;
  g_panel = &panel;
  panel.Start();
  console::detail::WhenTheRunEnds(ShowFinal);
  console::recursion::Watch(&panel);
}
