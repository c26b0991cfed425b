// The screen as a canvas on the program's web page.
//
// The picture is drawn into a Raster, the same as in the window; the rows
// that changed are handed to the page (web/runner.js, which passes them to
// web/page/canvas.js to paint on its 640 x 480 canvas) every frame of
// kTiming (30 ms) while the recursion draws, whenever the screen console waits for a key,
// and as the run ends. Opening fails when the page has no canvas to show the screen on.
//
// The keys on the canvas are those of the window (drawing/window.cpp):
// while the recursion draws, Space pauses and goes on, "-" slows the pace a
// step, "+" or "=" speeds it up, and while paused "." or Right arrow lets
// exactly one more drawing call through, at the paces of drawing/pacer.hpp;
// below full speed the last line or circle drawn shows in yellow until the
// next one. Enter on the canvas ends a wait for Enter, and Esc too while the
// picture is held after a run-time error. The page shows the progress line
// that the window has for its title, beside the canvas.
//
// A run the page makes for the record of which call drew which pixels
// (drawing/picture_record.hpp) opens the canvas to record its drawing only:
// nothing of it is shown, and the drawing calls go to the record alone.
//
// While the page's Recursion panel holds the run at an activation, the keys
// pressed on the canvas are taken at each of the panel's looks at the page:
// the pace, the pause or the one more call they set acts from the drawing's
// next call on, and the progress line tells it at once.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/recursion.hpp"
#include "console/screen.hpp"
#include "console/shared_numbers.hpp"
#include "console/web.hpp"
#include "drawing/paced_surface.hpp"
#include "drawing/pacer.hpp"
#include "drawing/picture_record.hpp"
#include "drawing/raster.hpp"

extern "C" {
// Shows the cleared screen; 0 when the page cannot, 2 when the run is one
// made for the record of the picture's calls.
int web_canvas_open();
// Hands over `count` rows of colour numbers, one byte a pixel, from `first`.
void web_canvas_rows(const std::uint8_t* pixels, int first, int count);
void web_canvas_close();
// Shows the progress line (UTF-8) and the pace it tells: the stage (a
// shared::ProgressStage: drawing, complete, or stopped by a run-time
// error), paused or not, the drawing calls a second (0 at full speed), and
// whether a step slower and a step faster are left.
void web_canvas_progress(const char* text, int stage, int paused, int calls_per_second, int slower, int faster);
// The next key pressed on the canvas (a shared::DrawingKey), or 0.
int web_canvas_key();
// The program's name, into `buffer`.
void web_program_name(char* buffer, int capacity);
}

namespace drawing::detail {

namespace {

// While the recursion draws, the picture is shown every 30 ms. The progress
// line changes at most every 250 ms, unless a key changed what it tells.
constexpr pace::Pacer::Timing kTiming{std::chrono::milliseconds{30}, 0, std::chrono::milliseconds{250}};

class CanvasSurface final : public PacedSurface {
 public:
  CanvasSurface() : PacedSurface(kTiming), frame_(static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight) {
    char name[64] = {};
    web_program_name(name, sizeof name);
    program_ = name;
  }

  void MovePen(Integer x, Integer y) override {
    if (recording_) [[unlikely]] {
      record_.Calls().MovePen(x, y);
      return;
    }
    raster_.MovePen(x, y);
  }
  void DrawTo(Integer x, Integer y) override {
    if (recording_) [[unlikely]] {
      record_.Calls().DrawTo(x, y);
      return;
    }
    pacer_.DrawTo(raster_, x, y);
  }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) override {
    if (recording_) [[unlikely]] {
      record_.Calls().DrawSegment(x1, y1, x2, y2);
      return;
    }
    pacer_.DrawSegment(raster_, x1, y1, x2, y2);
  }
  void DrawCircle(Integer x, Integer y, std::uint16_t r) override {
    if (recording_) [[unlikely]] {
      record_.Calls().DrawCircle(x, y, r);
      return;
    }
    pacer_.DrawCircle(raster_, x, y, r);
  }

  // While the screen console waits for a key, the drawing is complete; a
  // run made for the record then answers the page from here on.
  void Poll(std::vector<console::Key>& keys) override {
    if (recording_) record_.Serve();
    PacedSurface::Poll(keys);
  }

  bool Open() override {
    const int opened = web_canvas_open();
    if (opened == 0) return false;
    if (opened == 2) {
      recording_ = true;
      record_.Start();
      console::AttachCompanion(this);
      return true;
    }
    raster_.Clear();
    (void)raster_.TakeChangedRows();
    // Of the keys pressed before the drawing began, those of the pace set
    // the pace it starts at; Enter and Esc are forgotten.
    std::vector<shared::DrawingKey> pace;
    for (int key = web_canvas_key(); key != static_cast<int>(shared::DrawingKey::kNone); key = web_canvas_key()) {
      const auto pressed = static_cast<shared::DrawingKey>(key);
      if (pressed != shared::DrawingKey::kEnter && pressed != shared::DrawingKey::kEscape) pace.push_back(pressed);
    }
    typed_.clear();
    console::AttachCompanion(this);
    console::web::ShowAtEnd(ShowAsItStands);
    pacer_.Start(program_);
    for (const shared::DrawingKey key : pace) PressKey(key);
    console::web::TakeBesideBy(TakeKeysHeld);
    // Watched by the Recursion panel, the run may be held between two
    // drawing calls: the last one shows as the pen then.
    pacer_.KeepEachCall(console::recursion::Watched());
    console::web::ShowBesideBy(ShowHeld);
    return true;
  }

  void Close() override {
    Present();
    console::web::TakeBesideBy(nullptr);
    console::web::ShowBesideBy(nullptr);
    console::web::ShowAtEnd(nullptr);
    console::AttachCompanion(nullptr);
    web_canvas_close();
  }

  // After a run-time error, while the picture is held. The page is never
  // gone from under the program: Stop ends the hold in the console.
  bool PollHeld(std::vector<console::Key>& keys) override {
    if (recording_) record_.Serve();
    held_ = true;
    pacer_.Stop();
    HandOver(keys);
    return true;
  }

 private:
  static void ShowAsItStands();
  static void ShowHeld();
  static void TakeKeysHeld();

  // The page's messages, its keys handed to the pacer.
  void TakeEvents() override {
    console::web::Wait(0);
    TakeKeys();
  }

  // The wait lets the page's messages in, so a key ends it at once.
  void Rest(pace::Pacer::Clock::duration time, bool /*paused*/) override {
    console::web::Wait(std::chrono::duration<double, std::milli>(time).count());
    TakeKeys();
  }

  // Whether any key was pressed.
  bool TakeKeys() {
    bool pressed = false;
    for (int key = web_canvas_key(); key != static_cast<int>(shared::DrawingKey::kNone); key = web_canvas_key()) {
      PressKey(static_cast<shared::DrawingKey>(key));
      pressed = true;
    }
    return pressed;
  }

  // Hands the rows that changed to the page, with the pen marked below
  // full speed.
  void Present() override {
    const Raster::Rows rows = pacer_.ChangedRows(raster_);
    if (rows.first > rows.last) return;
    const std::size_t from = static_cast<std::size_t>(rows.first) * Raster::kWidth;
    const std::uint8_t* pixels = raster_.Pixels().data() + from;
    if (pacer_.PenShown()) {
      const std::size_t to = static_cast<std::size_t>(rows.last + 1) * Raster::kWidth;
      std::copy(raster_.Pixels().begin() + static_cast<std::ptrdiff_t>(from),
                raster_.Pixels().begin() + static_cast<std::ptrdiff_t>(to),
                frame_.begin() + static_cast<std::ptrdiff_t>(from));
      pacer_.MarkPen(frame_.data(), pace::kPenColour);
      pixels = frame_.data() + from;
    }
    web_canvas_rows(pixels, rows.first, rows.last - rows.first + 1);
  }

  void ShowProgress(const std::string& text) override {
    const int step = pacer_.Step();
    web_canvas_progress(text.c_str(), static_cast<int>(pacer_.CurrentStage()), pacer_.Paused() ? 1 : 0,
                        step == pace::kFullSpeed ? 0 : static_cast<int>(pace::CallsPerSecond(step)),
                        pace::Slower(step) != step ? 1 : 0, pace::Faster(step) != step ? 1 : 0);
  }

  std::vector<std::uint8_t> frame_;  // the picture with the pen marked
  std::string program_;
  bool recording_ = false;  // a run made for the record of the picture's calls
  PictureRecord record_;
};

CanvasSurface& Canvas() {
  static CanvasSurface surface;
  return surface;
}

void CanvasSurface::ShowAsItStands() { Canvas().pacer_.ShowAsItStands(); }
void CanvasSurface::ShowHeld() { Canvas().pacer_.ShowHeld(); }

// The run held at an activation: a key pressed on the canvas meanwhile goes
// to the pacer, which looks at its next drawing call (Pacer::Press), and is
// shown on the page at once.
void CanvasSurface::TakeKeysHeld() {
  CanvasSurface& canvas = Canvas();
  canvas.pacer_.HeldBetweenCalls();
  if (canvas.TakeKeys()) canvas.pacer_.ShowHeld();
}

}  // namespace

Surface& TheSurface() { return Canvas(); }

}  // namespace drawing::detail
