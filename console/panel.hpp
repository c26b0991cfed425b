// The Recursion panel of the program's web page (web/page/panel.js), apart
// from the page: the activations open now, how deep, the deepest so far and
// how many so far, and stepping by activation event. What it asks of the
// page (its controls, showing, waiting, the time) is behind Page; the
// browser build's is console/web_recursion.cpp.
//
// The panel watches the run's activations when the page has it open at the
// start (and stops watching when it is closed during the run). The open
// activations are the console's frames (recursion.hpp); their labels are
// made only when they are shown: a few times a second at full speed, where
// the panel is told of one entry in kEventsPerLook, at each event below it,
// and exactly where the run stands while it is paused.
//
// Over goes on at full speed to the return of the call shown (at its
// return already, to its caller's), Out to the return of its caller; each
// holds the run there, as Pause does.
//
// Pause stops at the next event (an entry, a value held or a return), also
// before the first one when pressed while the program waits for a reply;
// Step lets one event on; Go on runs on at the pace chosen (full speed, or
// from 8192 down to 4 events a second on the console programs, whose pace
// the panel sets; the figures keep the canvas's pace of drawing calls).
// A run may also be started to stop at one event (the target), where the
// panel holds it as at a pause.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/recursion.hpp"
#include "console/run_summary.hpp"
#include "console/shared_numbers.hpp"
#include "console/stepper.hpp"
#include "console/web_tree_feed.hpp"

namespace console::panel {

using stepping::Clock;
using stepping::Time;

// At full speed the panel is told of one entry in kEventsPerLook (and of
// the outermost return), and shows the stack every kShowEvery; below it, it
// is told of each event, and shows it at most every kShowSlowed.
inline constexpr unsigned kEventsPerLook = 4096;
inline constexpr auto kShowEvery = std::chrono::milliseconds(250);
inline constexpr auto kShowSlowed = std::chrono::milliseconds(60);
// On its way to the event to hold at, the panel is told of each event
// within this many of it; and of one entry in kMostEvery at the most.
inline constexpr std::uint64_t kNearTarget = 64;
inline constexpr std::uint64_t kMostEvery = std::uint64_t{1} << 30;
// Paused, the panel looks for a control this often.
inline constexpr auto kHeldLook = std::chrono::milliseconds(200);
// More open activations than this fold in the middle: the outermost and
// the innermost stay.
inline constexpr std::size_t kRowsShown = 40;

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t n);

// The rows of the open activations `stack`, one a line with none after the
// last, outermost first; more than kRowsShown fold in the middle into one
// row, "… 1,234 more …".
std::string Rows(std::span<const recursion::Frame> stack);

// What the panel shows.
struct View {
  std::int64_t depth = 0;
  std::int64_t deepest = 0;
  std::uint64_t activations = 0;
  std::uint64_t events = 0;  // the entries, values held and returns so far
  bool paused = false;
  // The event it stands at, such as "entered Fib(n=3)", "holds
  // EchoReversed() v=5" or "returns Fib(n=1) = 1"; empty before the first
  // and once the run is done.
  std::string event;
  std::string rows;  // Rows()
  // The activations that the innermost open one has called so far: at a
  // return, all that it called.
  std::uint32_t calls = 0;
};

// What the panel asks of the page.
class Page {
 public:
  // The next control pressed on the panel; kNone when none is left.
  virtual shared::PanelControl TakeControl() = 0;
  // Shows the view.
  virtual void Show(const View& view) = 0;
  // Hands the tree of calls its next batch of event lines (TreeFeed).
  virtual void TreeEvents(const std::string& lines) = 0;
  // Hands the page the summary of the run as it stands (RunSummary::Json),
  // each time it shows the view.
  virtual void Summary(const std::string& /*json*/) {}
  // Lets the page's messages in, waiting up to `time` for one (0: only
  // those already sent); a Stop among them may end the run here.
  virtual void Wait(Clock::duration time) = 0;
  // Shows what stands beside the terminal (a drawing's picture) as it
  // stands, for a run held between two events.
  virtual void ShowBeside() = 0;
  // For a run held between two events, after each wait: hands what stands
  // beside the terminal what was pressed on it meanwhile (a drawing's pace
  // keys), so that it paces the run from its next step on.
  virtual void TakeBeside() = 0;
  virtual Time Now() = 0;

 protected:
  ~Page() = default;
};

class Panel final : public recursion::Watcher {
 public:
  // `tree_cap`: the most activations the page's tree draws (0: none);
  // `target`: the event to hold the run at, counted from 1 (0: none).
  Panel(Page& page, std::int64_t tree_cap, std::uint64_t target);

  void Entered() override;
  void Holds(std::string_view name, const recursion::Value& value) override;
  // Short of the event to hold at, what is skipped counts towards it.
  void Skipped(std::uint64_t /*activations*/) override {
    if (target_ != 0) Look();
  }
  void Returned(const recursion::Value* result) override;

  // Before the first activation: a pause pressed while the program waits
  // for a reply holds the run there, so the first event is looked at.
  void Start() { Show("", false); }

  // The program waits for input: the numbers and the stack as they stand,
  // so that the page shows where in the run the reply is read.
  void Waits() {
    if (!closed_) Show("", false);
  }

  // As the run ends, however it ends: the numbers and the stack as they
  // stand (a run ended while held at a return, by Stop say, with the
  // returning call still open, as the panel showed it there).
  void Final() {
    if (!closed_) Show("", false);
  }

  // Starts (and stops, with false) keeping the summary of the run: while
  // it watches, from its first event.
  void KeepSummary(bool keep) { recursion::KeepTally(keep ? &summary_ : nullptr); }

  // Whether it is told of each event from the start: for the page's tree.
  bool TakesEachEvent() const { return tree_.Taking(); }

  // The entries, the returns and the values held since the panel began to
  // watch.
  std::uint64_t EventsSoFar() const;

 private:
  void Event(const char* what, const recursion::Value* result);
  void Hold(const char* what, const recursion::Value* result);
  void Rest();
  void TakeControls();
  void Look();
  void GoToReturn(std::int64_t open);
  std::string EventText(const char* what, const recursion::Value* result) const;
  void Show(const std::string& event, bool paused, bool outermost_returned = false);

  Page& page_;
  web::TreeFeed tree_;
  summary::RunSummary summary_;
  std::uint64_t target_;
  // The events before the panel began to watch.
  std::uint64_t events_before_;
  std::uint64_t holds_ = 0;
  int returning_ = 0;
  bool closed_ = false;
  stepping::Stepper stepper_;
  std::uint32_t every_ = 1;
  // Over or Out: the activations open as the one to hold at returns (0:
  // none).
  std::int64_t return_at_ = 0;
  Time last_show_{};
};

}  // namespace console::panel
