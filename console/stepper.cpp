/*
 * Decides when a run's next event may go: Press changes the state, Next answers without using
 * anything up, and Went must follow each event that goes.
 */
#include "console/stepper.hpp"

namespace console::stepping {

void Stepper::Press(Control control) {
  switch (control) {
    case Control::kPause:
      paused_ = true;
      through_ = 0;
      break;
    case Control::kStep:
      // The press that pauses lets nothing through; only further presses add events.
      if (paused_) ++through_;
      paused_ = true;
      break;
    case Control::kGo:
      // Going on already, it changes nothing.
      if (!paused_) return;
      paused_ = false;
      through_ = 0;
      break;
    case Control::kSlower:
      step_ = Slower(step_);
      break;
    case Control::kFaster:
      step_ = Faster(step_);
      break;
  }
  due_.reset();
}

Turn Stepper::Next(Time now) {
  if (paused_) return {Held() ? Turn::Kind::kHeld : Turn::Kind::kGo, {}};
  if (step_ == kFullSpeed) return {};
  if (!due_) due_ = now + Interval(step_);
  if (now >= *due_) return {};
  return {Turn::Kind::kWait, *due_};
}

void Stepper::Went(Time now) {
  if (paused_) {
    if (through_ > 0) --through_;
    return;
  }
  if (step_ == kFullSpeed) return;
  const std::chrono::nanoseconds interval = Interval(step_);
  const Time behind = now - interval;
  // At 250 ms an event due at 1000 and gone at 1100 makes the next due at 1250; gone at 1400, at
  // 1400.
  due_ = std::max(due_.value_or(behind), behind) + interval;
}

}  // namespace console::stepping
