/*
 * Paces a drawing call by call and keeps its picture and progress text current. Counted calls
 * reach Look when they hit next_look_; at full speed it shows a frame once enough time has passed,
 * and below that it passes each call to Hold, which waits on the stepper. Frame takes in events
 * first, and these may call Press and change the pace in the middle of a Look or Hold, so both
 * test the pace again afterwards. Start comes before the drawing calls, and Complete or Stop ends
 * the pacing.
 */
#include "drawing/pacer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/console.hpp"
#include "console/recursion.hpp"
#include "console/shown_value.hpp"

namespace drawing::pace {

namespace {

// A count of calls as digits; a total too large to write out, in three
// significant digits.
std::string Count(double value) {
  char text[32];
  if (value < 1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

void Widen(Raster::Rows& rows, const Raster::Rows& more) {
  // An empty range has first above last, as in {kHeight, -1}; it must not stretch the other one.
  if (more.first > more.last) return;
  rows.first = std::min(rows.first, more.first);
  rows.last = std::max(rows.last, more.last);
}

}  // namespace

std::optional<StartPace> ParseStartPace(std::string_view text) {
  if (text == "paused") return StartPace{kFullSpeed, true};
  // Five digits at most keep the rate below 100000, so the sum cannot overflow. The test for a
  // leading zero also refuses "0" itself.
  if (text.empty() || text.size() > 5 || text[0] == '0') return std::nullopt;
  std::uint32_t rate = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    rate = rate * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Only an exact rate of some step is taken: "8" matches one, "9" matches none and is refused.
  for (int step = kFullSpeed + 1; step <= kSlowest; ++step)
    if (CallsPerSecond(step) == rate) return StartPace{step, false};
  return std::nullopt;
}

std::string StartPaceRefusal(std::string_view program, std::string_view variable, std::string_view value) {
  std::string line(program);
  line += ": ";
  line += variable;
  line += " holds \"";
  line += console::ShownValue(value);
  line += "\"; it takes paused, or the calls a second:";
  for (int step = kSlowest; step > kFullSpeed; --step) {
    line += step == kSlowest ? " " : step == kFullSpeed + 1 ? " or " : ", ";
    line += std::to_string(CallsPerSecond(step));
  }
  return line;
}

double ExpectedCalls(Integer levels, Integer first, Integer growth) {
  if (levels <= 0 || first <= 0 || growth < 0) return 0;
  double level_calls = first;
  double total = 0;
  for (int level = 1; level <= levels && !std::isinf(total); ++level) {
    total += level_calls;
    level_calls *= growth;
    // With growth 0 only the first level draws, and the remaining levels need no turns of the
    // loop.
    if (level_calls == 0) break;
  }
  return total;
}

std::string TitleText(const Progress& p) {
  std::string text(p.program);
  text += ": " + Count(static_cast<double>(p.calls));
  if (p.total > 0 && std::isfinite(p.total)) {
    text += " of " + Count(p.total);
    // For 1234 of 349525 the share is 0.35, floored to 0%. A count past the total is clamped to
    // 100.
    const double share = std::floor(100.0 * static_cast<double>(p.calls) / p.total);
    int percent = static_cast<int>(std::clamp(share, 0.0, 100.0));
    if (percent == 100 && static_cast<double>(p.calls) < p.total) percent = 99;
    text += " drawn (" + std::to_string(percent) + "%)";
  } else {
    text += " drawn";
  }
  switch (p.stage) {
    case Stage::kComplete:
      return text + ", complete | Enter ends";
    case Stage::kStopped:
      return text + ", stopped by a run-time error | Enter ends";
    case Stage::kDrawing:
      break;
  }
  if (p.depth > 0) text += ", depth " + std::to_string(p.depth);
  if (p.paused) text += ", paused";
  if (p.step != kFullSpeed) text += ", " + std::to_string(CallsPerSecond(p.step)) + " calls/s";
  if (p.paused) return text + " | Space go on, . one more, - slower, + faster";
  return text + " | Space pause, - slower, + faster";
}

// Resets the count, the pen and the text, but keeps the expected total and each_call_, which may
// be set beforehand. Clearing shown_ makes the first progress text go out even if it equals the
// previous drawing's last one.
void Pacer::Start(std::string_view program, StartPace start) {
  program_ = program;
  calls_ = 0;
  stage_ = Stage::kDrawing;
  stepper_ = console::stepping::Stepper(start.step, start.paused);
  // Below full speed the first call is paced like every other.
  next_look_ = Slowed() || each_call_ ? 1 : kCallsPerLook;
  unlooked_ = 0;
  frame_time_ = timing_.frame;
  last_ = {};
  pen_rows_ = {Raster::kHeight, -1};
  shown_.clear();
  refresh_progress_ = true;
  Frame();
}

void Pacer::AwaitFirstCall() {
  // A total of 0 means no call will ever come to be let through, so waiting would be pointless; an
  // unknown total, -1, still waits.
  if (!Paused() || calls_ != 0 || total_ == 0 || stage_ != Stage::kDrawing) return;
  Hold();
}

void Pacer::Look(const Shape& shape) {
  last_ = shape;
  if (!Slowed()) {
    if (each_call_) {
      next_look_ = calls_ + 1;
      // Each call comes here to be kept as the pen, but the clock is read only at every 256th,
      // which keeps full speed cheap.
      if (++unlooked_ < kCallsPerLook) return;
      unlooked_ = 0;
    } else {
      next_look_ = calls_ + kCallsPerLook;
    }
    const Clock::time_point now = Clock::now();
    if (now - last_frame_ < frame_time_) return;
    Frame();
    // With a factor of 3, a frame that took 30 ms puts the next one at least 90 ms away. The wait
    // never drops below the normal frame time.
    frame_time_ = std::max<Clock::duration>(timing_.frame, (Clock::now() - now) * timing_.slow_frame_factor);
    // The events taken in by Frame may have slowed or paused the drawing; this very call is then
    // held.
    if (!Slowed()) return;
  }
  next_look_ = calls_ + 1;
  Hold();
}

// After a drawing call below full speed: waits until the next one is due
// (or, paused, until it is let through), showing the picture meanwhile.
void Pacer::Hold() {
  using console::stepping::Turn;
  // While paused, a call let through singly must show at once, in the count as well as in the
  // picture.
  if (Paused()) refresh_progress_ = true;
  if (Paused() || Clock::now() - last_frame_ >= timing_.frame) Frame();
  while (true) {
    const Clock::time_point now = Clock::now();
    const Turn turn = stepper_.Next(now);
    if (turn.kind == Turn::Kind::kGo) break;
    // Frames go on during a long wait, so keys are still taken in and can change the turn.
    const Clock::time_point next_frame = last_frame_ + timing_.frame;
    if (now >= next_frame) {
      Frame();
      continue;
    }
    const bool held = turn.kind == Turn::Kind::kHeld;
    console::recursion::Waiting();
    // A held run has no due time and rests until the next frame; a timed one wakes at whichever
    // comes first, the frame or the call's due time.
    screen_.Rest((held ? next_frame : std::min(next_frame, turn.until)) - now, held);
  }
  // A key brought back full speed during the wait: the sparse looks are restored and no call is
  // timed from here.
  if (!Slowed()) {
    next_look_ = calls_ + (each_call_ ? 1 : kCallsPerLook);
    return;
  }
  // The call let through, or the next one timed from this one.
  stepper_.Went(Clock::now());
}

void Pacer::Press(Control control) {
  using Step = console::stepping::Control;
  if (stage_ != Stage::kDrawing) return;
  switch (control) {
    case Control::kPause:
      // Space pauses and goes on.
      stepper_.Press(Paused() ? Step::kGo : Step::kPause);
      break;
    case Control::kSlower:
      stepper_.Press(Step::kSlower);
      break;
    case Control::kFaster:
      stepper_.Press(Step::kFaster);
      break;
    case Control::kOneMore:
      // One more call, only while paused.
      if (Paused()) stepper_.Press(Step::kStep);
      break;
  }
  refresh_progress_ = true;
  // A key may slow a drawing at full speed: the next call looks at once.
  next_look_ = calls_ + 1;
}

void Pacer::Complete() {
  // The screen console may poll many times, so only the first call settles the stage. A stopped
  // drawing stays stopped.
  if (stage_ == Stage::kDrawing) Settle(Stage::kComplete);
  Frame();
}

void Pacer::Stop() {
  if (stage_ != Stage::kStopped) Settle(Stage::kStopped);
  Frame();
}

void Pacer::Settle(Stage stage) {
  stage_ = stage;
  // Releases a pause, which would otherwise outlast the drawing, since Press ignores keys from now
  // on.
  stepper_.Press(console::stepping::Control::kGo);
  refresh_progress_ = true;
}

// The events, the picture and the progress text, brought up to date.
void Pacer::Frame() {
  // Events come first so that the picture and text already reflect the keys just pressed. The time
  // is taken last, so a slow showing does not use up the gap to the next frame.
  screen_.TakeEvents();
  screen_.Present();
  RefreshProgress();
  last_frame_ = Clock::now();
}

void Pacer::ShowHeld() {
  // Set only around this showing: ChangedRows reads it to draw the pen even at full speed.
  held_ = true;
  ShowAsItStands();
  held_ = false;
}

// Takes in no events and leaves last_frame_ alone, so the frame timing is not disturbed.
void Pacer::ShowAsItStands() {
  screen_.Present();
  refresh_progress_ = true;
  RefreshProgress();
}

Raster::Rows Pacer::ChangedRows(Raster& picture) {
  Raster::Rows rows = picture.TakeChangedRows();
  // The pen's old rows must be added before they are reset, or its colour would stay on the
  // screen. With picture rows 10 to 20 and an old pen on 40 to 50, the result is 10 to 50.
  Widen(rows, pen_rows_);
  pen_rows_ = {Raster::kHeight, -1};
  if (stage_ == Stage::kDrawing && (Slowed() || held_) && last_.kind != Shape::Kind::kNone) {
    // Clearing may mark rows as changed; those are taken and dropped so that pen_rows_ covers the
    // new shape alone.
    pen_.Clear();
    (void)pen_.TakeChangedRows();
    if (last_.kind == Shape::Kind::kLine)
      pen_.DrawSegment(last_.x1, last_.y1, last_.x2, last_.y2);
    else
      pen_.DrawCircle(last_.x1, last_.y1, last_.r);
    pen_rows_ = pen_.TakeChangedRows();
    Widen(rows, pen_rows_);
  }
  return rows;
}

// The text is kept before it is shown: a screen that may not come back from
// showing it (a window whose display is lost) leaves nothing to undo.
void Pacer::RefreshProgress() {
  const Clock::time_point now = Clock::now();
  // A pending refresh skips the period, so a key's effect is told without delay.
  if (!refresh_progress_ && now - last_progress_ < timing_.progress_period) return;
  Progress progress;
  progress.program = program_;
  progress.calls = calls_;
  progress.total = total_;
  progress.stage = stage_;
  progress.paused = Paused();
  progress.step = Step();
  progress.depth = console::NestingNow();
  std::string text = TitleText(progress);
  refresh_progress_ = false;
  last_progress_ = now;
  if (text == shown_) return;
  shown_ = std::move(text);
  screen_.ShowProgress(shown_);
}

}  // namespace drawing::pace
