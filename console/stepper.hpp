// The stepping of a run one event at a time (one drawing call, one
// activation event): paused or going on, the events let through one by one
// while paused, and the pace it goes at, with the time the next event is
// due. The drawing's pacer (drawing/pacer.hpp) and the page's Recursion
// panel (console/panel.hpp) each map their keys and controls to a Stepper.
//
// The pace is a step of shared_numbers.hpp's scale: kFullSpeed, or 1 to
// kSlowest, each step slower half the rate of the one before, down to
// kSlowestRate events a second. The Stepper never reads a clock: it is told
// the time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "console/shared_numbers.hpp"

namespace console::stepping {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

inline constexpr int kFullSpeed = 0;
inline constexpr int kSlowest = shared::kPaceSlowestStep;
inline constexpr std::uint32_t kSlowestRate = shared::kPaceSlowestRate;

constexpr int Slower(int step) { return std::min(step + 1, kSlowest); }
constexpr int Faster(int step) { return std::max(step - 1, kFullSpeed); }

// Events a second at a step slower than full speed (a step off the scale
// counts as the nearest one on it).
constexpr std::uint32_t PerSecond(int step) { return kSlowestRate << (kSlowest - std::clamp(step, 1, kSlowest)); }

// The time from one event to the next at that step.
constexpr std::chrono::nanoseconds Interval(int step) {
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / PerSecond(step);
}

enum class Control : std::uint8_t {
  kPause,   // holds the next event (and lets none through that Step let)
  kStep,    // paused, lets one more event through; going on, pauses
  kGo,      // goes on at the pace
  kSlower,  // a step slower
  kFaster,  // a step faster
};

// What the next event may do at a given time.
struct Turn {
  enum class Kind : std::uint8_t {
    kGo,    // it goes now
    kHeld,  // paused: it waits for a control
    kWait,  // below full speed: it waits until `until`
  };
  Kind kind = Kind::kGo;
  Time until{};
  friend bool operator==(const Turn&, const Turn&) = default;
};

class Stepper {
 public:
  Stepper() = default;
  // Starts at `step` (clamped to the scale), paused or not.
  Stepper(int step, bool paused) : step_(std::clamp(step, kFullSpeed, kSlowest)), paused_(paused) {}

  // A control pressed. Each one (but Go on while going on, which changes
  // nothing) times the next event afresh: below full speed it waits an
  // interval at the pace from the time it is next asked about.
  void Press(Control control);

  // At `now`, whether the next event may go; if not, what it waits for. The
  // first time it is asked after a control (or ever) below full speed, the
  // event is due one interval from `now`.
  Turn Next(Time now);

  // An event went at `now`: paused, one of the events let through is used
  // up; below full speed the next one is due an interval after this one
  // was, or after `now` less an interval when the run has fallen behind (a
  // slow event, a busy machine), so that it is not caught up in a burst.
  void Went(Time now);

  bool Paused() const { return paused_; }
  // Paused with no event let through: the next one waits for a control.
  bool Held() const { return paused_ && through_ == 0; }
  int Step() const { return step_; }
  // The events let through while paused, not yet gone.
  unsigned Through() const { return through_; }
  // Whether any event may have to wait: paused, or below full speed.
  bool Slowed() const { return paused_ || step_ != kFullSpeed; }

 private:
  int step_ = kFullSpeed;
  bool paused_ = false;
  unsigned through_ = 0;
  std::optional<Time> due_;  // when the next event is due below full speed
};

}  // namespace console::stepping
