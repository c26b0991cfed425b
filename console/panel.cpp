#include "console/panel.hpp"

#include <algorithm>

namespace console::panel {

namespace {

using recursion::Frame;
using recursion::Value;
using stepping::Control;
using stepping::Turn;

// The entries and the returns so far by the counts: an activation
// returning counts as returned, and as open until it has.
std::uint64_t EventsCounted(const recursion::Counts& counts) {
  return 2 * counts.activations - static_cast<std::uint64_t>(counts.depth);
}

}  // namespace

std::string Grouped(std::uint64_t n) {
  std::string digits = std::to_string(n);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<std::size_t>(i), ",");
  return digits;
}

std::string Rows(std::span<const Frame> stack) {
  const std::size_t n = stack.size();
  std::string rows;
  const auto row = [&](std::size_t i) {
    rows += recursion::Label(stack[i]);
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
  return rows;
}

Panel::Panel(Page& page, std::int64_t tree_cap, std::uint64_t target)
    : page_(page), tree_(tree_cap), target_(target), events_before_(EventsCounted(recursion::Counted())) {}

void Panel::Entered() {
  tree_.Entered(recursion::Stack().back());
  Event("entered", nullptr);
}

void Panel::Holds(std::string_view /*name*/, const Value& /*value*/) {
  ++holds_;
  tree_.Holds(recursion::Stack().back());
  Event("holds", nullptr);
}

void Panel::Returned(const Value* result) {
  // Over or Out: held at this return.
  if (return_at_ != 0 && static_cast<std::int64_t>(recursion::Stack().size()) == return_at_) [[unlikely]] {
    return_at_ = 0;
    stepper_.Press(Control::kPause);
  }
  // Shown as it returns, still on the stack.
  returning_ = 1;
  tree_.Returned(recursion::Stack().back(), result);
  Event("returns", result);
  // The outermost returns: the numbers shown exactly, with no call open.
  if (recursion::Stack().size() == 1 && !closed_) Show("", false, true);
  returning_ = 0;
}

void Panel::Event(const char* what, const Value* result) {
  TakeControls();
  if (closed_) return;
  // The event the page asked to stop at: held there as at a pause.
  if (target_ != 0 && EventsSoFar() == target_) [[unlikely]] {
    target_ = 0;
    stepper_.Press(Control::kPause);
  }
  const Time now = page_.Now();
  if (stepper_.Paused()) {
    Hold(what, result);
  } else if (stepper_.Step() != stepping::kFullSpeed && return_at_ == 0) {
    if (now - last_show_ >= kShowSlowed) Show(EventText(what, result), false);
    Rest();
  } else if (now - last_show_ >= kShowEvery) {
    // Lets the page's messages in too, so that Pause is seen at once.
    page_.Wait(Clock::duration::zero());
    TakeControls();
    Show(EventText(what, result), false);
    if (stepper_.Paused()) Hold(what, result);
  }
}

// Paused at this event: shown as it stands, until Step or Go on.
void Panel::Hold(const char* what, const Value* result) {
  Show(EventText(what, result), true);
  page_.ShowBeside();
  while (!closed_ && stepper_.Held()) {
    page_.Wait(kHeldLook);
    page_.TakeBeside();
    TakeControls();
  }
  if (stepper_.Paused()) {
    // Let through by Step.
    stepper_.Went(page_.Now());
  } else {
    Show(EventText(what, result), false);
  }
}

// Below full speed: until the event is due. A Pause or Go on meanwhile lets
// it go at once, the next one held or at full speed.
void Panel::Rest() {
  page_.ShowBeside();
  while (!closed_) {
    const Time at = page_.Now();
    const Turn turn = stepper_.Next(at);
    if (turn.kind != Turn::Kind::kWait) break;
    page_.Wait(turn.until - at);
    page_.TakeBeside();
    TakeControls();
  }
  if (!stepper_.Paused()) stepper_.Went(page_.Now());
}

void Panel::TakeControls() {
  for (shared::PanelControl control = page_.TakeControl(); control != shared::PanelControl::kNone;
       control = page_.TakeControl()) {
    switch (control) {
      case shared::PanelControl::kPause:
        stepper_.Press(Control::kPause);
        break;
      case shared::PanelControl::kStep:
        stepper_.Press(Control::kStep);
        break;
      case shared::PanelControl::kGo:
        stepper_.Press(Control::kGo);
        break;
      case shared::PanelControl::kSlower:
        stepper_.Press(Control::kSlower);
        break;
      case shared::PanelControl::kFaster:
        stepper_.Press(Control::kFaster);
        break;
      case shared::PanelControl::kOver:
        GoToReturn(static_cast<std::int64_t>(recursion::Stack().size()) - returning_);
        break;
      case shared::PanelControl::kOut:
        GoToReturn(static_cast<std::int64_t>(recursion::Stack().size()) - 1);
        break;
      case shared::PanelControl::kClose:
        closed_ = true;
        KeepSummary(false);
        recursion::Watch(nullptr);
        return;
      case shared::PanelControl::kNone:
        break;
    }
  }
  Look();
}

// On to the return of the activation that `open` activations are open at
// (none left: the run goes on to its end).
void Panel::GoToReturn(std::int64_t open) {
  return_at_ = std::max<std::int64_t>(open, 0);
  stepper_.Press(Control::kGo);
}

// How often the panel is told of the run. At full speed it looks at the
// run now and then. On its way to the event to hold at, it goes at the
// run's own speed while that event is far: told of one entry in so many,
// and letting twins count whole computations, few enough that the event
// cannot be passed before it is told again; and of each event once near.
// Between two looks the run makes at most `every` entries, as many returns
// and as many more as are open, and one whole computation counted (each
// such is told of, Skipped): together less than the events left.
void Panel::Look() {
  std::uint32_t every = (stepper_.Slowed() && return_at_ == 0) || TakesEachEvent() ? 1 : kEventsPerLook;
  std::uint64_t whole = 0;
  if (every != 1 && target_ != 0) {
    const std::uint64_t so_far = EventsSoFar();
    const std::uint64_t left = target_ > so_far ? target_ - so_far : 0;
    const std::uint64_t open = recursion::Stack().size() + 1;
    if (left > 8 * open + kNearTarget) {
      every = static_cast<std::uint32_t>(std::min<std::uint64_t>((left - open) / 4, kMostEvery));
      whole = (left - open) / 8;
    } else {
      every = 1;
    }
  }
  if (every != every_ || target_ != 0 || return_at_ != 0) {
    every_ = every;
    recursion::TakeEvents(every);
    if (target_ != 0) recursion::LetTwinsCount(whole);
    recursion::TellReturnsWithin(return_at_);
  }
}

// The entries, the returns and the values held since the panel began to
// watch.
std::uint64_t Panel::EventsSoFar() const {
  return EventsCounted(recursion::Counted()) - events_before_ + holds_ + static_cast<std::uint64_t>(returning_);
}

std::string Panel::EventText(const char* what, const Value* result) const {
  const std::span<const Frame> stack = recursion::Stack();
  if (stack.empty()) return "";
  return std::string(what) + " " + recursion::Label(stack.back(), result);
}

// `outermost_returned`: shown as the outermost activation returns, which
// is still on the stack.
void Panel::Show(const std::string& event, bool paused, bool outermost_returned) {
  const recursion::Counts counts = recursion::Counted();
  std::span<const Frame> stack = recursion::Stack();
  View view;
  view.depth = counts.depth;
  view.deepest = counts.deepest;
  view.activations = counts.activations;
  view.events = EventsSoFar();
  view.paused = paused;
  view.event = event;
  if (outermost_returned) {
    view.depth -= 1;
    stack = {};
  }
  view.rows = Rows(stack);
  view.calls = stack.empty() ? 0 : stack.back().calls;
  if (const std::string lines = tree_.Take(); !lines.empty()) page_.TreeEvents(lines);
  if (recursion::detail::g_tally == &summary_) page_.Summary(summary_.Json(view.events));
  page_.Show(view);
  last_show_ = page_.Now();
}

}  // namespace console::panel
