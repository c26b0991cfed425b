// The screen as a canvas on the program's web page.
//
// The picture is drawn into a Raster, the same as in the window; the rows
// that changed are handed to the page (web/runner.js, which passes them to
// page.js to paint on its 640 x 480 canvas) every kFrameMs while the
// recursion draws, whenever the screen console waits for a key, and as the
// run ends. Opening fails when the page has no canvas to show the screen on.
//
// The keys on the canvas are those of the window (drawing/window.cpp):
// while the recursion draws, Space pauses and goes on, "-" slows the pace a
// step, "+" or "=" speeds it up, and while paused "." or Right arrow lets
// exactly one more drawing call through, at the paces of drawing/pace.hpp;
// below full speed the last line or circle drawn shows in yellow until the
// next one. Enter on the canvas ends a wait for Enter, and Esc too while the
// picture is held after a run-time error. The page shows the progress line
// that the window has for its title, beside the canvas.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.hpp"
#include "console/web.hpp"
#include "drawing/device.hpp"
#include "drawing/pace.hpp"
#include "drawing/raster.hpp"

extern "C" {
// Shows the cleared screen; 0 when the page cannot.
int web_canvas_open();
// Hands over `count` rows of colour numbers, one byte a pixel, from `first`.
void web_canvas_rows(const std::uint8_t* pixels, int first, int count);
void web_canvas_close();
// Shows the progress line (UTF-8).
void web_canvas_progress(const char* text);
// The next key pressed on the canvas (a Control), or 0.
int web_canvas_key();
// The program's name, into `buffer`.
void web_program_name(char* buffer, int capacity);
}

namespace drawing::detail {

namespace {

// The keys of the canvas, as web/runner.js numbers them.
enum Control : int { kNone = 0, kEnter, kEscape, kPause, kSlower, kFaster, kOneMore };

// While the recursion draws, the picture is shown every kFrameMs; at full
// speed the clock is looked at once every kCallsPerLook drawing calls,
// below it at every call. The progress line changes at most every
// kProgressMs, unless a key changed what it tells.
constexpr double kFrameMs = 30;
constexpr unsigned kCallsPerLook = 256;
constexpr double kProgressMs = 250;
// The colour of the last line or circle while the drawing goes slowly.
constexpr std::uint8_t kPenColour = 14;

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

class CanvasDevice final : public Device, public console::ScreenCompanion {
 public:
  CanvasDevice() : frame_(static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight) {
    char name[64] = {};
    web_program_name(name, sizeof name);
    program_ = name;
  }

  void Expect(Integer levels, Integer first, Integer growth) override {
    total_ = pace::ExpectedCalls(levels, first, growth);
  }

  bool Open() override {
    if (web_canvas_open() == 0) return false;
    raster_.Clear();
    (void)raster_.TakeChangedRows();
    while (web_canvas_key() != kNone) {
    }  // keys pressed before the drawing began
    typed_.clear();
    calls_ = 0;
    next_look_ = kCallsPerLook;
    stage_ = pace::Stage::kDrawing;
    paused_ = false;
    step_ = pace::kFullSpeed;
    steps_ = 0;
    due_ = 0;
    last_ = {};
    pen_rows_ = {Raster::kHeight, -1};
    refresh_progress_ = true;
    console::AttachCompanion(this);
    console::web::ShowAtEnd(ShowAsItStands);
    Frame();
    return true;
  }

  void MovePen(Integer x, Integer y) override { raster_.MovePen(x, y); }
  void DrawTo(Integer x, Integer y) override {
    const Point from = raster_.CurrentPoint();
    raster_.DrawTo(x, y);
    Count({Shape::Kind::kLine, static_cast<Integer>(from.x), static_cast<Integer>(from.y), x, y});
  }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) override {
    raster_.DrawSegment(x1, y1, x2, y2);
    Count({Shape::Kind::kLine, x1, y1, x2, y2});
  }
  void DrawCircle(Integer x, Integer y, std::uint16_t r) override {
    raster_.DrawCircle(x, y, r);
    Count({Shape::Kind::kCircle, x, y, 0, 0, r});
  }

  void Close() override {
    Present();
    console::web::ShowAtEnd(nullptr);
    console::AttachCompanion(nullptr);
    web_canvas_close();
  }

  // While the screen console waits for a key: the drawing is complete.
  void Poll(std::vector<console::Key>& keys) override {
    if (stage_ == pace::Stage::kDrawing) Settle(pace::Stage::kComplete);
    Frame();
    HandOver(keys);
  }

  // After a run-time error, while the picture is held. The page is never
  // gone from under the program: Stop ends the hold in the console.
  bool PollHeld(std::vector<console::Key>& keys) override {
    held_ = true;
    if (stage_ != pace::Stage::kStopped) Settle(pace::Stage::kStopped);
    Frame();
    HandOver(keys);
    return true;
  }

 private:
  static void ShowAsItStands();

  // Where the pacing is looked at: one compare per drawing call at full
  // speed.
  void Count(const Shape& shape) {
    if (++calls_ < next_look_) [[likely]]
      return;
    Look(shape);
  }

  void Look(const Shape& shape) {
    last_ = shape;
    if (!Slowed()) {
      next_look_ = calls_ + kCallsPerLook;
      if (emscripten_get_now() - last_frame_ < kFrameMs) return;
      Frame();
      if (!Slowed()) return;
    }
    next_look_ = calls_ + 1;
    Hold();
  }

  bool Slowed() const { return paused_ || step_ != pace::kFullSpeed; }
  // The time from one drawing call to the next below full speed, in ms.
  double Interval() const { return 1000.0 / pace::CallsPerSecond(step_); }

  // After a drawing call below full speed: waits until the next one is due
  // (or, paused, until it is let through), showing the picture meanwhile.
  // The waits let the page's messages in, so a key ends them at once.
  void Hold() {
    if (paused_) refresh_progress_ = true;
    if (paused_ || emscripten_get_now() - last_frame_ >= kFrameMs) Frame();
    while (true) {
      const double now = emscripten_get_now();
      if (paused_) {
        if (steps_ > 0) {
          --steps_;
          break;
        }
      } else if (step_ == pace::kFullSpeed) {
        next_look_ = calls_ + kCallsPerLook;
        return;
      } else {
        if (due_ == 0) due_ = now + Interval();
        if (now >= due_) break;
      }
      const double next_frame = last_frame_ + kFrameMs;
      if (now >= next_frame) {
        Frame();
        continue;
      }
      console::web::Wait(paused_ ? next_frame - now : std::min(next_frame, due_) - now);
      TakeKeys();
    }
    if (!paused_) {
      // The next call one interval on; a drawing that falls behind is not
      // caught up in a burst.
      const double now = emscripten_get_now();
      const double interval = Interval();
      due_ = std::max(due_, now - interval) + interval;
    }
  }

  void HandOver(std::vector<console::Key>& keys) {
    keys.insert(keys.end(), typed_.begin(), typed_.end());
    typed_.clear();
  }

  // The page's messages, the picture and the progress line, brought up to
  // date.
  void Frame() {
    console::web::Wait(0);
    TakeKeys();
    Present();
    RefreshProgress();
    last_frame_ = emscripten_get_now();
  }

  void Settle(pace::Stage stage) {
    stage_ = stage;
    paused_ = false;
    refresh_progress_ = true;
  }

  void TakeKeys() {
    for (int key = web_canvas_key(); key != kNone; key = web_canvas_key()) Take(key);
  }

  void Take(int key) {
    if (key == kEnter) typed_.push_back({console::Key::Kind::kEnter});
    if (key == kEscape && held_) typed_.push_back({console::Key::Kind::kEscape});
    if (stage_ != pace::Stage::kDrawing) return;
    switch (key) {
      case kPause:
        paused_ = !paused_;
        steps_ = 0;
        break;
      case kSlower:
        step_ = pace::Slower(step_);
        break;
      case kFaster:
        step_ = pace::Faster(step_);
        break;
      case kOneMore:
        if (paused_) ++steps_;
        break;
      default:
        return;
    }
    due_ = 0;
    refresh_progress_ = true;
    // A key may slow a drawing at full speed: the next call looks at once.
    next_look_ = calls_ + 1;
  }

  // Hands the rows that changed to the page, with the pen marked below
  // full speed.
  void Present() {
    Raster::Rows rows = raster_.TakeChangedRows();
    // The rows the pen was shown on last time show the picture again.
    Widen(rows, pen_rows_);
    pen_rows_ = {Raster::kHeight, -1};
    if (stage_ == pace::Stage::kDrawing && Slowed() && last_.kind != Shape::Kind::kNone) {
      pen_.Clear();
      (void)pen_.TakeChangedRows();
      if (last_.kind == Shape::Kind::kLine)
        pen_.DrawSegment(last_.x1, last_.y1, last_.x2, last_.y2);
      else
        pen_.DrawCircle(last_.x1, last_.y1, last_.r);
      pen_rows_ = pen_.TakeChangedRows();
      Widen(rows, pen_rows_);
    }
    if (rows.first > rows.last) return;
    const std::size_t from = static_cast<std::size_t>(rows.first) * Raster::kWidth;
    const std::uint8_t* pixels = raster_.Pixels().data() + from;
    if (pen_rows_.first <= pen_rows_.last) {
      const std::size_t to = static_cast<std::size_t>(rows.last + 1) * Raster::kWidth;
      std::copy(raster_.Pixels().begin() + static_cast<std::ptrdiff_t>(from),
                raster_.Pixels().begin() + static_cast<std::ptrdiff_t>(to), frame_.begin() + static_cast<std::ptrdiff_t>(from));
      const std::vector<std::uint8_t>& marks = pen_.Pixels();
      const std::size_t pen_from = static_cast<std::size_t>(pen_rows_.first) * Raster::kWidth;
      const std::size_t pen_to = static_cast<std::size_t>(pen_rows_.last + 1) * Raster::kWidth;
      for (std::size_t i = pen_from; i < pen_to; ++i)
        if (marks[i] != Raster::kBackground) frame_[i] = kPenColour;
      pixels = frame_.data() + from;
    }
    web_canvas_rows(pixels, rows.first, rows.last - rows.first + 1);
  }

  static void Widen(Raster::Rows& rows, const Raster::Rows& more) {
    if (more.first > more.last) return;
    rows.first = std::min(rows.first, more.first);
    rows.last = std::max(rows.last, more.last);
  }

  void RefreshProgress() {
    const double now = emscripten_get_now();
    if (!refresh_progress_ && now - last_progress_ < kProgressMs) return;
    pace::Progress progress;
    progress.program = program_;
    progress.calls = calls_;
    progress.total = total_;
    progress.stage = stage_;
    progress.paused = paused_;
    progress.step = step_;
    std::string text = pace::TitleText(progress);
    refresh_progress_ = false;
    last_progress_ = now;
    if (text == shown_progress_) return;
    shown_progress_ = std::move(text);
    web_canvas_progress(shown_progress_.c_str());
  }

  Raster raster_;
  Raster pen_;                      // the last call alone, below full speed
  std::vector<std::uint8_t> frame_;  // the picture with the pen marked
  Raster::Rows pen_rows_{Raster::kHeight, -1};
  std::string program_;
  std::uint64_t calls_ = 0;
  std::uint64_t next_look_ = kCallsPerLook;
  double total_ = -1;
  pace::Stage stage_ = pace::Stage::kDrawing;
  bool paused_ = false;
  bool held_ = false;
  int step_ = pace::kFullSpeed;
  unsigned steps_ = 0;  // calls let through while paused, not yet made
  double due_ = 0;      // when the next call is due below full speed
  Shape last_;
  std::vector<console::Key> typed_;
  double last_frame_ = 0;
  double last_progress_ = 0;
  bool refresh_progress_ = true;
  std::string shown_progress_;
};

CanvasDevice& Canvas() {
  static CanvasDevice device;
  return device;
}

void CanvasDevice::ShowAsItStands() { Canvas().Present(); }

}  // namespace

Device& TheDevice() { return Canvas(); }

}  // namespace drawing::detail
