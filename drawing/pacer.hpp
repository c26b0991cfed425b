// The pace of a drawing on its screen and the progress its title tells:
// plain functions of a few numbers, and the Pacer that the window and the
// canvas both run their drawing calls through.
//
// A drawing starts at full speed (step 0) unless a pace is chosen before
// it starts (StartPace). Each step slower halves the rate of drawing calls,
// down to kSlowest, a few calls a second; each step faster doubles it, up to
// full speed again: the steps of console/stepper.hpp, whose Stepper paces
// the calls one by one.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/integer.hpp"
#include "console/shared_numbers.hpp"
#include "console/stepper.hpp"
#include "drawing/raster.hpp"

namespace drawing::pace {

using console::Integer;

inline constexpr int kFullSpeed = console::stepping::kFullSpeed;
inline constexpr int kSlowest = console::stepping::kSlowest;

using console::stepping::Faster;
using console::stepping::Slower;
// Drawing calls a second at a step slower than full speed.
constexpr std::uint32_t CallsPerSecond(int step) { return console::stepping::PerSecond(step); }
// The time from one drawing call to the next at that step.
constexpr std::chrono::nanoseconds CallInterval(int step) { return console::stepping::Interval(step); }

// The pace a drawing starts at: its step, and whether it is paused before
// its first drawing call.
struct StartPace {
  int step = kFullSpeed;
  bool paused = false;
  friend bool operator==(const StartPace&, const StartPace&) = default;
};

// A start pace as a person writes it: "paused", or the calls a second of a
// step slower than full speed in plain decimal digits ("4", "8", ... "8192");
// nothing for any other text, blanks, signs and leading zeros included.
std::optional<StartPace> ParseStartPace(std::string_view text);

// The line that refuses `value` as the start pace held in `variable`, with
// the values it takes; control bytes in the value are written as escapes
// (\x0A), so that it stays one line. No line end.
std::string StartPaceRefusal(std::string_view program, std::string_view variable, std::string_view value);

// The drawing calls of a figure whose first of `levels` levels makes `first`
// calls and each further level `growth` times as many as the one before; 0
// when it draws nothing. A total beyond a double's range reads as infinity.
double ExpectedCalls(Integer levels, Integer first, Integer growth);

// The recursion draws, the drawing is complete, or a run-time error stopped
// it (shared_numbers.hpp).
using Stage = shared::ProgressStage;

struct Progress {
  std::string_view program;
  std::uint64_t calls = 0;  // drawing calls made so far
  double total = -1;        // the calls expected in all; below 0 (or infinite) when not known
  Stage stage = Stage::kDrawing;
  bool paused = false;
  int step = kFullSpeed;
  std::int64_t depth = 0;  // the recursion's depth now; 0 when not known
};

// The window's title: the program, how far its drawing has got (while it
// draws, with the recursion's depth), and the keys that act at this stage,
// e.g.
//   "circles: 1234 of 349525 drawn (0%), depth 5 | Space pause, - slower, + faster".
std::string TitleText(const Progress& progress);

// The colour of the last line or circle while the drawing goes slowly.
inline constexpr auto kPenColour = static_cast<std::uint8_t>(shared::kPenColour);

// The pace of one screen's drawing: counts the drawing calls, shows the
// picture at a steady frame rate while the recursion draws, holds each call
// below full speed until it is due (or, paused, until it is let through),
// keeps the last call as the pen shown below full speed, and keeps the
// progress text up to date. The screen itself (the window, the canvas) is
// behind Screen: how a frame is shown, how its events come in, how it waits.
//
// At full speed the clock is looked at once every kCallsPerLook drawing
// calls, and a drawing call costs one compare; below it, at every call.
class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // The keys that pace the drawing while the recursion draws: pause and go
  // on, a step slower, a step faster, and, paused, exactly one more call.
  enum class Control : std::uint8_t { kPause, kSlower, kFaster, kOneMore };

  // What the pacer asks of the screen it paces.
  class Screen {
   public:
    // Takes in what has happened on the screen; its pacing keys go to Press.
    virtual void TakeEvents() = 0;
    // Brings the screen up to date with the picture (through ChangedRows).
    virtual void Present() = 0;
    // Shows the progress text (TitleText).
    virtual void ShowProgress(const std::string& text) = 0;
    // Waits for `time`, or, when `paused`, at most that long for an event.
    virtual void Rest(Clock::duration time, bool paused) = 0;

   protected:
    ~Screen() = default;
  };

  struct Timing {
    // Between two frames while the recursion draws.
    Clock::duration frame;
    // Above 0: at full speed the time to the next frame is at least this many
    // times what the last frame took, which keeps the share of showing near
    // its inverse when showing is slow.
    int slow_frame_factor = 0;
    // The progress text changes at most this often, unless a key changed
    // what it tells.
    Clock::duration progress_period;
  };

  static constexpr unsigned kCallsPerLook = 256;

  Pacer(Screen& screen, Timing timing) : screen_(screen), timing_(timing) {}

  // The drawing calls the figure will make (ExpectedCalls).
  void Expect(Integer levels, Integer first, Integer growth) { total_ = ExpectedCalls(levels, first, growth); }

  // A new drawing of `program` at the pace `start`: the cleared screen and
  // the progress text, shown.
  void Start(std::string_view program, StartPace start = {});
  // Right after Start, once the screen is on view: a drawing that starts
  // paused waits here, with nothing drawn, until a key lets its first call
  // through or goes on. Returns at once otherwise, and when the figure is
  // known to draw nothing.
  void AwaitFirstCall();

  // A drawing call, drawn into `picture` and paced.
  void DrawTo(Raster& picture, Integer x, Integer y) {
    const Point from = picture.CurrentPoint();
    picture.DrawTo(x, y);
    Count(Shape::Kind::kLine, static_cast<Integer>(from.x), static_cast<Integer>(from.y), x, y);
  }
  void DrawSegment(Raster& picture, Integer x1, Integer y1, Integer x2, Integer y2) {
    picture.DrawSegment(x1, y1, x2, y2);
    Count(Shape::Kind::kLine, x1, y1, x2, y2);
  }
  void DrawCircle(Raster& picture, Integer x, Integer y, std::uint16_t r) {
    picture.DrawCircle(x, y, r);
    Count(Shape::Kind::kCircle, x, y, 0, 0, r);
  }

  // A pacing key, acted on while the recursion draws only.
  void Press(Control control);

  // Before the keys pressed while the run is held somewhere else, between
  // two drawing calls (at an activation, on the page): at full speed the
  // calls since the last look went by unkept, so the pen shows none until
  // the next call, should a key slow the drawing.
  void HeldBetweenCalls() {
    if (!Slowed() && !each_call_) last_ = {};
  }

  // Whether each drawing call is kept as the last one even at full speed
  // (the clock still looked at once in kCallsPerLook calls): for a run that
  // may be held between two calls, whose last call then shows as the pen.
  void KeepEachCall(bool each) {
    each_call_ = each;
    if (each) next_look_ = calls_ + 1;
  }

  // The picture as it stands for a run held between two drawing calls
  // (ShowAsItStands), with the last call drawn in the pen's colour, as
  // while the drawing is paused.
  void ShowHeld();

  // The screen console waits for a key: the drawing is complete. Shows it.
  void Complete();
  // A run-time error ended the drawing and the picture is held. Shows it.
  void Stop();

  // The picture and the progress text as they stand, outside the pace: the
  // run is held somewhere else (at an activation, on the page) or ending.
  void ShowAsItStands();

  // For Present: the rows of `picture` that changed since it last asked,
  // with those the pen was shown on then and those it is shown on now.
  Raster::Rows ChangedRows(Raster& picture);
  // Puts the pen, where ChangedRows shows it, into `pixels` (one a point of
  // the screen) in `colour`.
  template <typename Pixel>
  void MarkPen(Pixel* pixels, Pixel colour) const {
    if (!PenShown()) return;
    const std::vector<std::uint8_t>& marks = pen_.Pixels();
    const std::size_t from = static_cast<std::size_t>(pen_rows_.first) * Raster::kWidth;
    const std::size_t to = static_cast<std::size_t>(pen_rows_.last + 1) * Raster::kWidth;
    for (std::size_t i = from; i < to; ++i)
      if (marks[i] != Raster::kBackground) pixels[i] = colour;
  }
  bool PenShown() const { return pen_rows_.first <= pen_rows_.last; }

  // What the progress text tells of the pace: the stage, paused or not, and
  // the step (kFullSpeed to kSlowest).
  Stage CurrentStage() const { return stage_; }
  bool Paused() const { return stepper_.Paused(); }
  int Step() const { return stepper_.Step(); }

 private:
  // One drawing call, kept to show where the pen is.
  struct Shape {
    enum class Kind : std::uint8_t { kNone, kLine, kCircle };
    Kind kind = Kind::kNone;
    Integer x1 = 0;
    Integer y1 = 0;
    Integer x2 = 0;
    Integer y2 = 0;
    std::uint16_t r = 0;
  };

  // Where the pacing is looked at: one compare per drawing call at full
  // speed. The call is kept (for the pen) only when it is looked at.
  void Count(Shape::Kind kind, Integer x1, Integer y1, Integer x2, Integer y2, std::uint16_t r = 0) {
    if (++calls_ < next_look_) [[likely]]
      return;
    Look({kind, x1, y1, x2, y2, r});
  }
  // Out of line, so that the drawing calls, inlined by the million, keep
  // only the compare.
  [[gnu::noinline]] void Look(const Shape& shape);
  void Hold();
  void Frame();
  void Settle(Stage stage);
  void RefreshProgress();
  bool Slowed() const { return stepper_.Slowed(); }

  Screen& screen_;
  const Timing timing_;
  std::string program_;

  std::uint64_t calls_ = 0;
  std::uint64_t next_look_ = kCallsPerLook;
  double total_ = -1;
  Stage stage_ = Stage::kDrawing;
  // Paused or not, the calls let through, the pace, the next call's due time.
  console::stepping::Stepper stepper_;
  Clock::time_point last_frame_{};
  Clock::duration frame_time_ = timing_.frame;

  Shape last_;
  bool each_call_ = false;
  unsigned unlooked_ = 0;  // calls kept since the clock was last looked at
  bool held_ = false;      // the run held between two calls, its pen shown
  Raster pen_;             // the last drawing call alone, while the pen is shown
  Raster::Rows pen_rows_{Raster::kHeight, -1};

  std::string shown_;  // the progress text on the screen
  Clock::time_point last_progress_{};
  bool refresh_progress_ = true;
};

}  // namespace drawing::pace
