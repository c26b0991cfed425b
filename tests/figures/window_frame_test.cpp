// A window made larger than a whole multiple of the picture shows the
// picture scaled by the largest whole number that fits, centred, with a thin
// dark-grey frame (one pixel of the picture wide) around its edge in the
// margins and black beyond; the picture itself is as it was. At a whole
// multiple there are no margins and no frame. The window is resized with
// xdotool and read back from the X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "figures/figure_window.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"
#include "support/xwindow.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint8_t kDarkGrey = 8;  // in the default palette

struct Size {
  int width;
  int height;
};

// What the window should show at `size`, pixel by pixel, for `picture`.
std::uint8_t Expected(const drawing::Raster& picture, Size size, int x, int y) {
  const int scale = std::max(1, std::min(size.width / 640, size.height / 480));
  const int left = (size.width - 640 * scale) / 2;
  const int top = (size.height - 480 * scale) / 2;
  const int right = left + 640 * scale;  // one past the picture
  const int bottom = top + 480 * scale;
  if (x >= left && x < right && y >= top && y < bottom) return picture.ColourAt((x - left) / scale, (y - top) / scale);
  const bool margins = size.width != 640 * scale || size.height != 480 * scale;
  const bool by_edge = x >= left - scale && x < right + scale && y >= top - scale && y < bottom + scale;
  return margins && by_edge ? kDarkGrey : drawing::Raster::kBackground;
}

// The pixels of the window that differ from what it should show, counted in
// the picture and outside it, with the first few named.
std::string Mismatch(const support::XScreen::Area& shown, const drawing::Raster& picture, Size size,
                     std::size_t* count) {
  std::string first;
  *count = 0;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::uint8_t want = Expected(picture, size, x, y);
      if (shown.At(x, y) == want) continue;
      if (++*count <= 8)
        first += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(shown.At(x, y)) +
                 " for " + std::to_string(want);
    }
  }
  return std::to_string(*count) + " pixels differ:" + first;
}

void Xdotool(const std::string& command) { EXPECT_EQ(std::system(("xdotool " + command).c_str()), 0) << command; }

TEST(WindowFrame, MarksThePicturesEdgeInTheMarginsAndLeavesThePictureAsItWas) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  // squares draws along the picture's top and left edges: a frame there is
  // what shows the picture ends.
  const drawing::Raster picture = figures_test::TracedPicture("squares", "12\n\n");
  ASSERT_FALSE(HasFailure()) << "the traced run did not end normally";
  ASSERT_GT(picture.CountColour(drawing::Raster::kDrawingColour), 0u);

  support::XScreen x;
  support::PtySession pty(support::ProgramPath("squares"), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  pty.Send("12\r");
  const unsigned long window = x.FindWindow("squares", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  ASSERT_TRUE(x.WaitForPicture(window, picture).has_value());
  const std::string id = std::to_string(window);
  Xdotool("windowmove " + id + " 0 0");

  const Size sizes[] = {
      {640, 480},    // the picture itself: no margins
      {700, 500},    // margins all round
      {900, 480},    // left and right only
      {640, 600},    // above and below only
      {1280, 1000},  // twice the picture, with margins above and below: a frame two pixels wide
      {1280, 960},   // exactly twice the picture: no margins
      {641, 481},    // a margin of one pixel on the right and at the bottom
  };
  for (const Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Xdotool("windowsize " + id + " " + std::to_string(size.width) + " " + std::to_string(size.height));
    std::pair<int, int> now{0, 0};
    for (int i = 0; i < 250 && now != std::pair{size.width, size.height}; ++i) {
      now = x.Size(window);
      if (now != std::pair{size.width, size.height}) std::this_thread::sleep_for(milliseconds(20));
    }
    ASSERT_EQ(now, (std::pair{size.width, size.height}));
    // The window is drawn again once it has its new size.
    std::optional<support::XScreen::Area> shown;
    std::size_t differing = 0;
    std::string report;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    do {
      shown = x.CaptureArea(window, 0, 0, size.width, size.height);
      ASSERT_TRUE(shown.has_value());
      report = Mismatch(*shown, picture, size, &differing);
      if (differing == 0) break;
      std::this_thread::sleep_for(milliseconds(50));
    } while (Clock::now() < deadline);
    EXPECT_EQ(differing, 0u) << report;
    const bool margins = size.width % 640 != 0 || size.height % 480 != 0 || size.width / 640 != size.height / 480;
    EXPECT_EQ(std::count(shown->colours.begin(), shown->colours.end(), kDarkGrey) > 0, margins);
  }
  pty.Send("\r");
  EXPECT_EQ(pty.Wait(), 0);
}

}  // namespace
