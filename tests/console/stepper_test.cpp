// The stepping of a run event by event: what each control does to the
// pause, the events let through and the pace, and when the next event is
// due at a pace, on a clock the test turns by hand.
#include "console/stepper.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using console::stepping::Control;
using console::stepping::Interval;
using console::stepping::PerSecond;
using console::stepping::Stepper;
using console::stepping::Time;
using console::stepping::Turn;
using std::chrono::milliseconds;

// A time well after the clock's start.
const Time kT0 = Time{} + std::chrono::hours(1);

TEST(PaceScale, TwelveStepsEachHalvingTheRateDownToFourASecond) {
  EXPECT_EQ(console::stepping::kSlowest, 12);
  EXPECT_EQ(PerSecond(12), 4u);
  EXPECT_EQ(PerSecond(1), 8192u);
  for (int step = 1; step < 12; ++step) EXPECT_EQ(PerSecond(step), 2 * PerSecond(step + 1)) << step;
  EXPECT_EQ(Interval(12), milliseconds(250));
  EXPECT_EQ(Interval(1), std::chrono::nanoseconds(122070));
  // Off the scale, the nearest step on it.
  EXPECT_EQ(PerSecond(13), 4u);
  EXPECT_EQ(PerSecond(0), 8192u);
}

// A stepper's state in words: "paused, 2 let through, step 0".
std::string Described(const Stepper& stepper) {
  std::string text = stepper.Paused() ? "paused, " : "going on, ";
  if (stepper.Through() > 0) text += std::to_string(stepper.Through()) + " let through, ";
  return text + "step " + std::to_string(stepper.Step());
}

struct ControlCase {
  const char* name;
  Stepper start;
  std::vector<Control> presses;
  const char* after;
  Turn::Kind next;  // what the next event may do (at a pace below full speed: wait)
};

TEST(Stepper, EachControlActsOnThePauseTheEventsLetThroughAndThePace) {
  using Kind = Turn::Kind;
  const ControlCase cases[] = {
      {"nothing pressed, at full speed", Stepper(), {}, "going on, step 0", Kind::kGo},
      {"started paused", Stepper(0, true), {}, "paused, step 0", Kind::kHeld},
      {"Pause holds the next event", Stepper(), {Control::kPause}, "paused, step 0", Kind::kHeld},
      {"Pause again keeps it held", Stepper(), {Control::kPause, Control::kPause}, "paused, step 0", Kind::kHeld},
      {"Step while paused lets one event through",
       Stepper(0, true),
       {Control::kStep},
       "paused, 1 let through, step 0",
       Kind::kGo},
      {"each Step one more",
       Stepper(0, true),
       {Control::kStep, Control::kStep, Control::kStep},
       "paused, 3 let through, step 0",
       Kind::kGo},
      {"Step while going on pauses, letting none through", Stepper(), {Control::kStep}, "paused, step 0", Kind::kHeld},
      {"Step going on, then Step",
       Stepper(),
       {Control::kStep, Control::kStep},
       "paused, 1 let through, step 0",
       Kind::kGo},
      {"Pause forgets the events let through",
       Stepper(0, true),
       {Control::kStep, Control::kStep, Control::kPause},
       "paused, step 0",
       Kind::kHeld},
      {"Go goes on and forgets them", Stepper(0, true), {Control::kStep, Control::kGo}, "going on, step 0", Kind::kGo},
      {"Go while going on changes nothing", Stepper(3, false), {Control::kGo}, "going on, step 3", Kind::kWait},
      {"Slower from full speed", Stepper(), {Control::kSlower}, "going on, step 1", Kind::kWait},
      {"Slower at the slowest stays there", Stepper(12, false), {Control::kSlower}, "going on, step 12", Kind::kWait},
      {"Faster at full speed stays there", Stepper(), {Control::kFaster}, "going on, step 0", Kind::kGo},
      {"Faster from the slowest", Stepper(12, false), {Control::kFaster}, "going on, step 11", Kind::kWait},
      {"Faster back to full speed", Stepper(1, false), {Control::kFaster}, "going on, step 0", Kind::kGo},
      {"the pace kept through a pause",
       Stepper(5, false),
       {Control::kPause, Control::kSlower, Control::kGo},
       "going on, step 6",
       Kind::kWait},
      {"paused at a pace, the events let through go at once",
       Stepper(12, true),
       {Control::kStep},
       "paused, 1 let through, step 12",
       Kind::kGo},
      {"a start beyond the slowest is the slowest", Stepper(40, false), {}, "going on, step 12", Kind::kWait},
      {"a start below full speed is full speed", Stepper(-2, false), {}, "going on, step 0", Kind::kGo},
  };
  for (const ControlCase& c : cases) {
    Stepper stepper = c.start;
    for (const Control press : c.presses) stepper.Press(press);
    EXPECT_EQ(Described(stepper), c.after) << c.name;
    EXPECT_EQ(stepper.Held(), c.next == Turn::Kind::kHeld) << c.name;
    EXPECT_EQ(stepper.Next(kT0).kind, c.next) << c.name;
  }
}

TEST(Stepper, PausedEachEventThatGoesUsesUpOneLetThrough) {
  Stepper stepper(0, true);
  stepper.Press(Control::kStep);
  stepper.Press(Control::kStep);
  std::vector<Turn::Kind> turns;
  for (int i = 0; i < 4; ++i) {
    const Turn turn = stepper.Next(kT0);
    turns.push_back(turn.kind);
    if (turn.kind == Turn::Kind::kGo) stepper.Went(kT0);
  }
  EXPECT_EQ(turns, (std::vector<Turn::Kind>{Turn::Kind::kGo, Turn::Kind::kGo, Turn::Kind::kHeld, Turn::Kind::kHeld}));
  EXPECT_EQ(stepper.Through(), 0u);
  EXPECT_TRUE(stepper.Paused());
  // However long the time, a held event waits for a control.
  EXPECT_EQ(stepper.Next(kT0 + std::chrono::hours(5)).kind, Turn::Kind::kHeld);
}

// Events that go as soon as they may, each taking `work` to make, from
// `now` on until `until`: the times they go at.
std::vector<Time> GoingAt(Stepper& stepper, Time now, Time until, Time::duration work) {
  std::vector<Time> went;
  while (now < until) {
    const Turn turn = stepper.Next(now);
    if (turn.kind == Turn::Kind::kWait) {
      now = turn.until;
      continue;
    }
    EXPECT_EQ(turn.kind, Turn::Kind::kGo);
    if (turn.kind != Turn::Kind::kGo) break;
    stepper.Went(now);
    went.push_back(now);
    now += work;
  }
  return went;
}

std::vector<Time> At(Time from, std::initializer_list<int> ms) {
  std::vector<Time> times;
  for (const int m : ms) times.push_back(from + milliseconds(m));
  return times;
}

TEST(Stepper, BelowFullSpeedEachEventIsDueOneIntervalAfterTheOneBefore) {
  Stepper stepper(12, false);
  // The first one asked about waits an interval from then, however often
  // it is asked meanwhile.
  EXPECT_EQ(stepper.Next(kT0), (Turn{Turn::Kind::kWait, kT0 + milliseconds(250)}));
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(100)), (Turn{Turn::Kind::kWait, kT0 + milliseconds(250)}));
  // Events that take a little time each keep to the interval.
  EXPECT_EQ(GoingAt(stepper, kT0, kT0 + milliseconds(1100), milliseconds(10)), At(kT0, {250, 500, 750, 1000}));
}

TEST(Stepper, AnEventALittleLateKeepsTheBeatOfTheOnesBefore) {
  Stepper stepper(12, false);
  ASSERT_EQ(stepper.Next(kT0 + milliseconds(250)).kind, Turn::Kind::kWait);  // due at 500
  ASSERT_EQ(stepper.Next(kT0 + milliseconds(600)).kind, Turn::Kind::kGo);
  stepper.Went(kT0 + milliseconds(600));  // 100 ms late
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(610)), (Turn{Turn::Kind::kWait, kT0 + milliseconds(750)}));
}

TEST(Stepper, ARunThatFallsBehindIsNotCaughtUpInABurst) {
  Stepper stepper(12, false);
  ASSERT_EQ(stepper.Next(kT0).kind, Turn::Kind::kWait);  // due at 250
  // The event goes four intervals late: the next one may go at once, the
  // one after it an interval later, and so on.
  stepper.Went(kT0 + milliseconds(1250));
  EXPECT_EQ(GoingAt(stepper, kT0 + milliseconds(1250), kT0 + milliseconds(2000), milliseconds(0)),
            At(kT0, {1250, 1500, 1750}));
  // Events that each take longer than the interval go one after the other
  // with no wait, and no more of them than that.
  Stepper slow(12, false);
  ASSERT_EQ(slow.Next(kT0).kind, Turn::Kind::kWait);
  EXPECT_EQ(GoingAt(slow, kT0, kT0 + milliseconds(2000), milliseconds(400)), At(kT0, {250, 650, 1050, 1450, 1850}));
}

TEST(Stepper, AControlTimesTheNextEventAfresh) {
  Stepper stepper(11, false);
  ASSERT_EQ(stepper.Next(kT0), (Turn{Turn::Kind::kWait, kT0 + milliseconds(125)}));
  // A step slower: an interval at the new pace from the time next asked.
  stepper.Press(Control::kSlower);
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(100)), (Turn{Turn::Kind::kWait, kT0 + milliseconds(350)}));
  // Go on while going on changes nothing.
  stepper.Press(Control::kGo);
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(200)), (Turn{Turn::Kind::kWait, kT0 + milliseconds(350)}));
  // Paused and going on: timed afresh.
  stepper.Press(Control::kPause);
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(5000)).kind, Turn::Kind::kHeld);
  stepper.Press(Control::kGo);
  EXPECT_EQ(stepper.Next(kT0 + milliseconds(6000)), (Turn{Turn::Kind::kWait, kT0 + milliseconds(6250)}));
  // Back at full speed every event goes at once.
  for (int i = 0; i < 12; ++i) stepper.Press(Control::kFaster);
  EXPECT_EQ(GoingAt(stepper, kT0, kT0 + milliseconds(3), milliseconds(1)), At(kT0, {0, 1, 2}));
}

}  // namespace
