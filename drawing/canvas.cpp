// The screen as a canvas on the program's web page.
//
// The picture is drawn into a Raster, the same as in the window; the rows
// that changed are handed to the page (web/canvas.js, which paints them on
// its 640 x 480 canvas) every kFrameMs while the recursion draws, and
// whenever the screen console waits for a key. Opening fails when the page
// has no canvas to show the screen on.
#include <emscripten.h>

#include <cstdint>

#include "console/screen.hpp"
#include "drawing/device.hpp"
#include "drawing/raster.hpp"

extern "C" {
// Shows the cleared screen; 0 when the page cannot.
int web_canvas_open();
// Hands over `count` rows of colour numbers, one byte a pixel, from `first`.
void web_canvas_rows(const std::uint8_t* pixels, int first, int count);
void web_canvas_close();
}

namespace drawing::detail {

namespace {

constexpr double kFrameMs = 30;
constexpr unsigned kCallsPerLook = 256;

class CanvasDevice final : public Device, public console::ScreenCompanion {
 public:
  bool Open() override {
    if (web_canvas_open() == 0) return false;
    raster_.Clear();
    raster_.TakeChangedRows();
    calls_ = 0;
    last_frame_ = emscripten_get_now();
    console::AttachCompanion(this);
    return true;
  }

  void MovePen(Integer x, Integer y) override { raster_.MovePen(x, y); }
  void DrawTo(Integer x, Integer y) override {
    raster_.DrawTo(x, y);
    Count();
  }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) override {
    raster_.DrawSegment(x1, y1, x2, y2);
    Count();
  }
  void DrawCircle(Integer x, Integer y, std::uint16_t r) override {
    raster_.DrawCircle(x, y, r);
    Count();
  }

  void Close() override {
    Present();
    console::AttachCompanion(nullptr);
    web_canvas_close();
  }

  // While the screen console waits for a key, and when the run ends. The
  // keys typed on the canvas reach the console with the terminal's.
  void Poll(std::string&) override { Present(); }

 private:
  void Count() {
    if (++calls_ < kCallsPerLook) [[likely]]
      return;
    calls_ = 0;
    const double now = emscripten_get_now();
    if (now - last_frame_ < kFrameMs) return;
    Present();
    last_frame_ = now;
  }

  void Present() {
    const Raster::Rows rows = raster_.TakeChangedRows();
    if (rows.first > rows.last) return;
    web_canvas_rows(raster_.Pixels().data() + static_cast<std::size_t>(rows.first) * Raster::kWidth, rows.first,
                    rows.last - rows.first + 1);
  }

  Raster raster_;
  unsigned calls_ = 0;
  double last_frame_ = 0;
};

}  // namespace

Device& TheDevice() {
  static CanvasDevice device;
  return device;
}

}  // namespace drawing::detail
