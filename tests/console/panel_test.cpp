// The Recursion panel of the web page, on a page of the test's own: what it
// shows of a run (the events so far, the event it stands at, the stack with
// its middle folded, the depth and the activations), where it holds the run
// (a target event, Pause, each Step), the pace it sets, and what it hands
// the page's tree of calls. The page's clock turns only as the panel waits
// on it, or as a routine's work turns it.
#include "console/panel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "console/recursion.hpp"
#include "console/shared_numbers.hpp"
#include "console/stepper.hpp"
#include "routines.hpp"

namespace {

using console::panel::Clock;
using console::panel::Panel;
using console::panel::Time;
using console::panel::View;
using shared::PanelControl;
using std::chrono::milliseconds;

const Time kT0 = Time{} + std::chrono::hours(1);

// What the panel shows and sends, what it waits for, and the controls a
// person presses on it: queued beforehand, or pressed while it waits.
class FakePage final : public console::panel::Page {
 public:
  Time now = kT0;
  std::deque<PanelControl> controls;
  std::vector<View> views;
  std::vector<std::string> tree;  // the batches of lines for the tree
  std::vector<std::string> log;   // "show <events>" and "tree" in order
  std::vector<Clock::duration> waits;
  std::function<void()> on_wait;  // a person at the page while the panel waits
  std::function<void()> on_take_beside;
  std::uint64_t takes = 0;  // the controls asked for: once or more at each event told of

  void Press(PanelControl control) { controls.push_back(control); }

  // The views that showed the run held.
  std::vector<View> Held() const {
    std::vector<View> held;
    for (const View& view : views)
      if (view.paused) held.push_back(view);
    return held;
  }

  PanelControl TakeControl() override {
    ++takes;
    if (controls.empty()) return PanelControl::kNone;
    const PanelControl control = controls.front();
    controls.pop_front();
    return control;
  }
  void Show(const View& view) override {
    views.push_back(view);
    log.push_back("show " + std::to_string(view.events));
  }
  void TreeEvents(const std::string& lines) override {
    tree.push_back(lines);
    log.emplace_back("tree");
  }
  void Wait(Clock::duration time) override {
    waits.push_back(time);
    now += time;
    if (waits.size() > 10000) {
      ADD_FAILURE() << "the panel waits on and on";
      Press(PanelControl::kClose);
      return;
    }
    if (on_wait) on_wait();
  }
  void ShowBeside() override {}
  void TakeBeside() override {
    if (on_take_beside) on_take_beside();
  }
  Time Now() override { return now; }
};

// A panel watching the run for as long as it lives (the controls pressed
// on it before the first event are taken there); the counts as they stood
// before it.
struct PanelRun {
  FakePage page;
  console::recursion::Counts before = console::recursion::Counted();
  Panel panel;

  explicit PanelRun(std::int64_t tree_cap = 0, std::uint64_t target = 0) : panel(page, tree_cap, target) {
    panel.Start();
    console::recursion::Watch(&panel);
  }
  ~PanelRun() {
    console::recursion::Watch(nullptr);
    routines::g_work = nullptr;
  }
  PanelRun(const PanelRun&) = delete;
  PanelRun& operator=(const PanelRun&) = delete;

  std::uint64_t Activations(const View& view) const { return view.activations - before.activations; }
};

std::vector<std::string> Lines(const std::string& rows) {
  std::vector<std::string> lines;
  if (rows.empty()) return lines;
  std::istringstream in(rows);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The events of Fib(4), as the routine makes them, with the stack the panel
// shows at each and the activations so far.
struct FibEvent {
  const char* event;
  const char* rows;
  std::uint64_t activations;
};
const FibEvent kFib4[] = {
    {"entered Fib(n=4)", "Fib(n=4)", 1},
    {"entered Fib(n=2)", "Fib(n=4)\nFib(n=2)", 2},
    {"returns Fib(n=2) = 1", "Fib(n=4)\nFib(n=2)", 2},
    {"entered Fib(n=3)", "Fib(n=4)\nFib(n=3)", 3},
    {"entered Fib(n=1)", "Fib(n=4)\nFib(n=3)\nFib(n=1)", 4},
    {"returns Fib(n=1) = 1", "Fib(n=4)\nFib(n=3)\nFib(n=1)", 4},
    {"entered Fib(n=2)", "Fib(n=4)\nFib(n=3)\nFib(n=2)", 5},
    {"returns Fib(n=2) = 1", "Fib(n=4)\nFib(n=3)\nFib(n=2)", 5},
    {"returns Fib(n=3) = 2", "Fib(n=4)\nFib(n=3)", 5},
    {"returns Fib(n=4) = 3", "Fib(n=4)", 5},
};

// After the outermost return: the numbers exactly, no call open.
void ExpectDone(const PanelRun& run, const View& view, std::uint64_t activations, std::uint64_t events) {
  EXPECT_EQ(view.depth, 0);
  EXPECT_EQ(run.Activations(view), activations);
  EXPECT_EQ(view.events, events);
  EXPECT_FALSE(view.paused);
  EXPECT_EQ(view.event, "");
  EXPECT_EQ(view.rows, "");
}

TEST(Panel, HoldsTheRunAtTheTargetEventShowingItAsItStandsThere) {
  for (std::uint64_t k = 1; k <= 10; ++k) {
    const FibEvent& expected = kFib4[k - 1];
    PanelRun run(0, k);
    run.page.on_wait = [&] { run.page.Press(PanelControl::kGo); };
    EXPECT_EQ(routines::Fib(4), 3);
    const std::vector<View> held = run.page.Held();
    ASSERT_EQ(held.size(), 1u) << k;
    EXPECT_EQ(held[0].events, k);
    EXPECT_EQ(held[0].event, expected.event) << k;
    EXPECT_EQ(held[0].rows, expected.rows) << k;
    EXPECT_EQ(held[0].depth, static_cast<std::int64_t>(Lines(expected.rows).size())) << k;
    EXPECT_EQ(held[0].deepest, std::max<std::int64_t>(run.before.deepest, held[0].depth)) << k;
    EXPECT_EQ(run.Activations(held[0]), expected.activations) << k;
    // Held for one look at the page, until Go on.
    EXPECT_EQ(run.page.waits, (std::vector<Clock::duration>{console::panel::kHeldLook})) << k;
    ExpectDone(run, run.page.views.back(), 5, 10);
  }
}

// Far from the event to hold at, the run goes at its own speed, the panel
// told of few of its events and whole computations counted below a call;
// near it, of each one: held exactly there, as a run told of every event
// holds (the tree of calls takes each event of Fib(20)'s 13,529
// activations).
TEST(Panel, OnItsWayToTheTargetItIsToldOfFewEventsAndHoldsExactlyThere) {
  const std::uint64_t events = 2 * 13529;
  // Fib(20) held at event k, with a tree of calls of `tree_cap`: the view
  // held, its activations and the events the panel was told of.
  struct Held {
    View view;
    std::uint64_t activations = 0;
    std::uint64_t takes = 0;
  };
  const auto held_at = [](std::int64_t tree_cap, std::uint64_t k) {
    PanelRun run(tree_cap, k);
    run.page.on_wait = [&] {
      if (!run.page.Held().empty()) run.page.Press(PanelControl::kGo);
    };
    EXPECT_EQ(routines::TwinFib(20), 6765);
    const std::vector<View> held = run.page.Held();
    EXPECT_EQ(held.size(), 1u) << k;
    return held.empty() ? Held{} : Held{held[0], run.Activations(held[0]), run.page.takes};
  };
  for (const std::uint64_t k :
       std::initializer_list<std::uint64_t>{1, 2, 100, 5000, 13528, 20001, events - 1, events}) {
    const Held told_each = held_at(100000, k);
    const Held held = held_at(0, k);
    EXPECT_EQ(held.view.events, k);
    EXPECT_EQ(held.view.event, told_each.view.event) << k;
    EXPECT_EQ(held.view.rows, told_each.view.rows) << k;
    EXPECT_EQ(held.view.depth, told_each.view.depth) << k;
    EXPECT_EQ(held.view.calls, told_each.view.calls) << k;
    EXPECT_EQ(held.activations, told_each.activations) << k;
    // Told of each of the last events before it, and of few of the others.
    if (k >= 5000) {
      EXPECT_LT(held.takes, k / 20) << k;
    }
  }
}

// Over and Out from a moment of Fib(4) (held there as a target): on to the
// return of the call shown (at its return already, of its caller), or of its
// caller, held there.
TEST(Panel, OverAndOutGoOnToTheReturnOfTheCallShownOrOfItsCaller) {
  struct Case {
    std::uint64_t at;
    PanelControl control;
    std::uint64_t held;
  };
  for (const Case& c : std::initializer_list<Case>{{1, PanelControl::kOver, 10},
                                                   {4, PanelControl::kOver, 9},
                                                   {5, PanelControl::kOut, 9},
                                                   {6, PanelControl::kOver, 9},
                                                   {2, PanelControl::kOut, 10},
                                                   {3, PanelControl::kOut, 10},
                                                   {9, PanelControl::kOver, 10},
                                                   {7, PanelControl::kOver, 8}}) {
    PanelRun run(0, c.at);
    run.page.on_wait = [&] {
      if (run.page.Held().size() == 1) run.page.Press(c.control);
      if (run.page.Held().size() == 2) run.page.Press(PanelControl::kGo);
    };
    EXPECT_EQ(routines::Fib(4), 3);
    const std::vector<View> held = run.page.Held();
    ASSERT_EQ(held.size(), 2u) << c.at;
    EXPECT_EQ(held[1].events, c.held) << c.at;
    EXPECT_EQ(held[1].event, kFib4[c.held - 1].event) << c.at;
    EXPECT_EQ(held[1].rows, kFib4[c.held - 1].rows) << c.at;
    ExpectDone(run, run.page.views.back(), 5, 10);
  }
  // Over from the outermost entry of Fib(20): at its return, told of few of
  // the 27,058 events on the way, whole computations counted below a call.
  PanelRun run(0, 1);
  run.page.on_wait = [&] {
    if (run.page.Held().size() == 1) run.page.Press(PanelControl::kOver);
    if (run.page.Held().size() == 2) run.page.Press(PanelControl::kGo);
  };
  EXPECT_EQ(routines::TwinFib(20), 6765);
  const std::vector<View> held = run.page.Held();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[1].events, 2u * 13529);
  EXPECT_EQ(held[1].event, "returns Fib(n=20) = 6765");
  EXPECT_LT(run.page.takes, 1000u);
}

TEST(Panel, PausedBeforeTheFirstEventEachStepGoesOneEventOn) {
  PanelRun run;
  run.page.Press(PanelControl::kPause);
  run.page.on_wait = [&] { run.page.Press(PanelControl::kStep); };
  routines::Fib(4);
  // Shown as the run starts, before any event.
  ASSERT_FALSE(run.page.views.empty());
  EXPECT_EQ(run.page.views.front().events, 0u);
  EXPECT_EQ(run.page.views.front().event, "");
  const std::vector<View> held = run.page.Held();
  ASSERT_EQ(held.size(), 10u);
  for (std::size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(held[i].events, i + 1);
    EXPECT_EQ(held[i].event, kFib4[i].event) << i;
    EXPECT_EQ(held[i].rows, kFib4[i].rows) << i;
  }
  EXPECT_EQ(run.page.waits.size(), 10u);
  ExpectDone(run, run.page.views.back(), 5, 10);
}

TEST(Panel, PauseOrStepWhileTheRunGoesOnHoldsItAtTheNextEvent) {
  for (const PanelControl pressed : {PanelControl::kPause, PanelControl::kStep}) {
    // Told of each event for the tree; pressed as Fib(n=3) works, after
    // its entry, the fourth event.
    PanelRun run(100);
    routines::g_work = [&](int n) {
      if (n == 3) run.page.Press(pressed);
    };
    run.page.on_wait = [&] { run.page.Press(PanelControl::kGo); };
    routines::Fib(4);
    const std::vector<View> held = run.page.Held();
    ASSERT_EQ(held.size(), 1u) << static_cast<int>(pressed);
    EXPECT_EQ(held[0].events, 5u);
    EXPECT_EQ(held[0].event, "entered Fib(n=1)");
    ExpectDone(run, run.page.views.back(), 5, 10);
  }
}

// What a person pressed beside the terminal while the run was held (the
// canvas's pace keys) is taken after each wait, so that it is there before
// the run goes on, however it goes on.
TEST(Panel, HeldItHandsWhatStandsBesideItsKeysAfterEachWaitBeforeTheRunGoesOn) {
  for (const PanelControl let_go : {PanelControl::kGo, PanelControl::kStep}) {
    PanelRun run;
    run.page.Press(PanelControl::kPause);
    std::vector<std::string> order;
    int waits = 0;
    run.page.on_wait = [&] {
      order.emplace_back("wait");
      if (++waits % 2 == 0) run.page.Press(let_go);
    };
    run.page.on_take_beside = [&] { order.emplace_back("beside"); };
    routines::g_work = [&](int n) { order.push_back("work " + std::to_string(n)); };
    EXPECT_EQ(routines::Fib(4), 3);
    ASSERT_GE(order.size(), 5u) << static_cast<int>(let_go);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 5),
              (std::vector<std::string>{"wait", "beside", "wait", "beside", "work 4"}))
        << static_cast<int>(let_go);
  }
}

TEST(Panel, AStackDeeperThanFortyFoldsItsMiddleIntoOneRow) {
  struct Case {
    int depth;
    const char* fold;  // the 21st row
  };
  const Case cases[] = {
      {1, nullptr},
      {40, "Down(n=20)"},
      {41, "\u2026 2 more \u2026"},
      {45, "\u2026 6 more \u2026"},
      {1234, "\u2026 1,195 more \u2026"},
  };
  for (const Case& c : cases) {
    // Held at the innermost entry.
    PanelRun run(0, static_cast<std::uint64_t>(c.depth));
    run.page.on_wait = [&] { run.page.Press(PanelControl::kGo); };
    routines::Down(c.depth);
    const std::vector<View> held = run.page.Held();
    ASSERT_EQ(held.size(), 1u) << c.depth;
    EXPECT_EQ(held[0].depth, c.depth);
    EXPECT_EQ(held[0].event, "entered Down(n=1)");
    const std::vector<std::string> rows = Lines(held[0].rows);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(std::min(c.depth, 40))) << c.depth;
    EXPECT_EQ(rows.front(), "Down(n=" + std::to_string(c.depth) + ")");
    EXPECT_EQ(rows.back(), "Down(n=1)");
    if (c.fold == nullptr) continue;
    // The outermost 20, the fold, and the innermost 19.
    EXPECT_EQ(rows[19], "Down(n=" + std::to_string(c.depth - 19) + ")") << c.depth;
    EXPECT_EQ(rows[20], c.fold) << c.depth;
    if (c.depth > 40) {
      EXPECT_EQ(rows[21], "Down(n=19)") << c.depth;
    }
  }
}

TEST(Panel, CountsAreGroupedByThousands) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {1195, "1,195"},
      {999999, "999,999"},
      {1234567, "1,234,567"},
      {18446744073709551615u, "18,446,744,073,709,551,615"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(console::panel::Grouped(n), text);
}

TEST(Panel, SlowerAndFasterSetTheEventsASecond) {
  using console::stepping::Interval;
  struct Case {
    int slower;
    int faster;
    Clock::duration interval;  // between two events; 0 at full speed
    std::size_t views;         // shown at most every 60 ms, besides the start and the end
  };
  const Case cases[] = {
      {1, 0, Interval(1), 2}, {12, 0, milliseconds(250), 11}, {15, 0, milliseconds(250), 11},
      {9, 0, Interval(9), 6}, {3, 1, Interval(2), 2},         {2, 5, Clock::duration::zero(), 2},
  };
  for (const Case& c : cases) {
    PanelRun run;
    for (int i = 0; i < c.slower; ++i) run.page.Press(PanelControl::kSlower);
    for (int i = 0; i < c.faster; ++i) run.page.Press(PanelControl::kFaster);
    routines::Fib(4);
    // Each of the ten events an interval after the one before.
    EXPECT_EQ(run.page.now - kT0, 10 * c.interval) << c.slower << " " << c.faster;
    for (const Clock::duration wait : run.page.waits) EXPECT_EQ(wait, c.interval) << c.slower << " " << c.faster;
    EXPECT_EQ(run.page.views.size(), c.views) << c.slower << " " << c.faster;
    ExpectDone(run, run.page.views.back(), 5, 10);
  }
}

TEST(Panel, PausePressedWhileAnEventWaitsItsTurnLetsItGoAndHoldsTheNext) {
  PanelRun run;
  for (int i = 0; i < 12; ++i) run.page.Press(PanelControl::kSlower);
  int waits = 0;
  run.page.on_wait = [&] { run.page.Press(++waits == 1 ? PanelControl::kPause : PanelControl::kGo); };
  routines::Fib(4);
  const std::vector<View> held = run.page.Held();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].events, 2u);
  EXPECT_EQ(held[0].event, "entered Fib(n=2)");
  // Going on, the pace is the one set before the pause.
  ASSERT_GE(run.page.waits.size(), 3u);
  EXPECT_EQ(run.page.waits.back(), milliseconds(250));
}

TEST(Panel, AtFullSpeedItShowsTheRunEveryQuarterSecondWithTheTreeSentFirst) {
  PanelRun run(100);
  // Each activation works 100 ms.
  routines::g_work = [&](int) { run.page.now += milliseconds(100); };
  routines::Fib(4);
  // Shown at the start, at the first event a quarter second on (the entry
  // of Fib(n=1) at 300 ms), and at the end.
  ASSERT_EQ(run.page.views.size(), 3u);
  EXPECT_EQ(run.page.views[1].events, 5u);
  EXPECT_EQ(run.page.views[1].event, "entered Fib(n=1)");
  EXPECT_FALSE(run.page.views[1].paused);
  // Before it shows, it lets the page's messages in.
  EXPECT_EQ(run.page.waits, (std::vector<Clock::duration>{Clock::duration::zero()}));
  EXPECT_EQ(run.page.log, (std::vector<std::string>{"show 0", "tree", "show 5", "tree", "show 10"}));
  EXPECT_EQ(run.page.tree,
            (std::vector<std::string>{"E Fib(n=4)\nE Fib(n=2)\nR Fib(n=2) = 1\nE Fib(n=3)\nE Fib(n=1)\n",
                                      "R Fib(n=1) = 1\nE Fib(n=2)\nR Fib(n=2) = 1\nR Fib(n=3) = 2\nR Fib(n=4) = 3\n"}));
}

TEST(Panel, AtFullSpeedWithNoTreeItIsToldOfTheRunNowAndThen) {
  PanelRun run;
  std::vector<bool> each_event;
  routines::g_work = [&](int) {
    each_event.push_back(console::recursion::EachEvent());
    run.page.now += milliseconds(1);
  };
  EXPECT_EQ(routines::Fib(10), 55);
  // Told of the first entry, and then of one in many.
  ASSERT_EQ(each_event.size(), 109u);
  EXPECT_EQ(std::count(each_event.begin(), each_event.end(), true), 0);
  // Shown as it starts and as the outermost returns, with the numbers exact.
  ASSERT_EQ(run.page.views.size(), 2u);
  ExpectDone(run, run.page.views.back(), 109, 218);
  EXPECT_EQ(run.page.views.back().deepest, std::max<std::int64_t>(run.before.deepest, 9));
  EXPECT_TRUE(run.page.tree.empty());
}

TEST(Panel, ClosedItWatchesNoMoreAndShowsNothingMore) {
  PanelRun run(100);
  for (int i = 0; i < 12; ++i) run.page.Press(PanelControl::kSlower);
  routines::g_work = [&](int n) {
    if (n == 3) run.page.Press(PanelControl::kClose);
  };
  routines::Fib(4);
  EXPECT_FALSE(console::recursion::Watched());
  ASSERT_FALSE(run.page.views.empty());
  EXPECT_EQ(run.page.views.back().events, 4u);
  const std::size_t views = run.page.views.size();
  run.panel.Final();
  EXPECT_EQ(run.page.views.size(), views);
}

TEST(Panel, EndedWhileHeldAtAReturnTheReturningCallStaysOpen) {
  PanelRun run(0, 6);
  std::vector<View> final;
  run.page.on_wait = [&] {
    if (final.empty()) {
      run.panel.Final();
      final.push_back(run.page.views.back());
    }
    run.page.Press(PanelControl::kGo);
  };
  routines::Fib(4);
  ASSERT_EQ(final.size(), 1u);
  EXPECT_EQ(final[0].depth, 3);
  EXPECT_EQ(final[0].rows, "Fib(n=4)\nFib(n=3)\nFib(n=1)");
  EXPECT_EQ(final[0].event, "");
  EXPECT_EQ(final[0].events, 6u);
}

}  // namespace
