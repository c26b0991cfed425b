// What the window (window.cpp) and the canvas (canvas.cpp) share: the
// picture in a Raster, the Pacer its drawing calls go through, and the keys
// typed on the screen handed to the screen console. Each of them adds the
// rest of Pacer::Screen (showing a frame, taking its events in, waiting) and
// how it opens, closes and holds the picture after a run-time error.
//
// The drawing calls themselves each surface overrides, one line each into
// the Pacer: overridden here instead, the link-time optimiser of the window
// build no longer calls them straight from a figure's recursion, which makes
// them by the million.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.hpp"
#include "console/shared_numbers.hpp"
#include "drawing/pacer.hpp"
#include "drawing/raster.hpp"
#include "drawing/surface.hpp"

namespace drawing::detail {

class PacedSurface : public Surface, public console::ScreenCompanion, protected pace::Pacer::Screen {
 public:
  void Expect(Integer levels, Integer first, Integer growth) final { pacer_.Expect(levels, first, growth); }

  // While the screen console waits for a key: the drawing is complete.
  void Poll(std::vector<console::Key>& keys) override {
    pacer_.Complete();
    HandOver(keys);
  }

 protected:
  explicit PacedSurface(pace::Pacer::Timing timing) : pacer_(*this, timing) {}

  // Enter typed on the screen, and Esc, which counts only while the picture
  // is held after a run-time error.
  void TypeEnter() { typed_.push_back({console::Key::Kind::kEnter}); }
  void TypeEscape() {
    if (held_) typed_.push_back({console::Key::Kind::kEscape});
  }
  // A key of the drawing pressed on the screen: Enter and Esc for the
  // screen console, the others for the pace.
  void PressKey(shared::DrawingKey key) {
    using Control = pace::Pacer::Control;
    switch (key) {
      case shared::DrawingKey::kEnter:
        TypeEnter();
        break;
      case shared::DrawingKey::kEscape:
        TypeEscape();
        break;
      case shared::DrawingKey::kPause:
        pacer_.Press(Control::kPause);
        break;
      case shared::DrawingKey::kSlower:
        pacer_.Press(Control::kSlower);
        break;
      case shared::DrawingKey::kFaster:
        pacer_.Press(Control::kFaster);
        break;
      case shared::DrawingKey::kOneMore:
        pacer_.Press(Control::kOneMore);
        break;
      case shared::DrawingKey::kNone:
        break;
    }
  }
  // Moves the keys typed on the screen to the screen console's.
  void HandOver(std::vector<console::Key>& keys) {
    keys.insert(keys.end(), typed_.begin(), typed_.end());
    typed_.clear();
  }

  Raster raster_;
  pace::Pacer pacer_;
  std::vector<console::Key> typed_;  // not yet handed over
  bool held_ = false;                // after a run-time error report
};

}  // namespace drawing::detail
