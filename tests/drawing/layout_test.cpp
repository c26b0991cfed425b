// Where the picture lies in its window, and when a frame marks its edge.
#include "drawing/layout.hpp"

#include <gtest/gtest.h>

namespace {

using drawing::Placement;
using drawing::PlacePicture;

TEST(PlacePicture, ScaledByTheLargestWholeNumberCentredAndFramedInTheMargins) {
  struct Case {
    int width;
    int height;
    Placement expected;
  };
  const Case cases[] = {
      // Exactly the picture, or a whole multiple of it: no margins, no frame.
      {640, 480, {0, 0, 640, 480, 1, false, 0}},
      {1280, 960, {0, 0, 1280, 960, 2, false, 0}},
      {1920, 1440, {0, 0, 1920, 1440, 3, false, 0}},
      // Margins on both sides, on the left and right only, above and below only.
      {700, 500, {30, 10, 640, 480, 1, true, 1}},
      {900, 480, {130, 0, 640, 480, 1, true, 1}},
      {640, 600, {0, 60, 640, 480, 1, true, 1}},
      {641, 480, {0, 0, 640, 480, 1, true, 1}},
      // Larger, up to just short of the next multiple: the frame one pixel of the picture wide.
      {1280, 1000, {0, 20, 1280, 960, 2, true, 2}},
      {1919, 1439, {319, 239, 1280, 960, 2, true, 2}},
      {2000, 1440, {40, 0, 1920, 1440, 3, true, 3}},
      // Wide but not tall enough for the next multiple.
      {1920, 700, {640, 110, 640, 480, 1, true, 1}},
      // Smaller than the picture (the window gives its size back): its top left part, no frame.
      {320, 240, {0, 0, 640, 480, 1, false, 0}},
      {800, 240, {80, 0, 640, 480, 1, false, 0}},
  };
  for (const Case& c : cases) {
    const Placement p = PlacePicture(c.width, c.height);
    EXPECT_EQ(p, c.expected) << c.width << " x " << c.height << ": at (" << p.x << ", " << p.y << "), " << p.width
                             << " x " << p.height << ", scale " << p.scale << ", framed " << p.framed << ", "
                             << p.frame;
  }
}

}  // namespace
