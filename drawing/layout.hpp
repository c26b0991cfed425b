// Where the picture lies in a window of a given size: scaled by the largest
// whole number that fits (at least 1), centred. Where the window leaves
// margins beside it, a thin frame in dark grey marks its edge, one pixel of
// the picture wide as shown, so that a figure cut off at the picture's edge
// does not look cut off in the middle of the window.
#pragma once

#include <algorithm>
#include <cstdint>

#include "drawing/raster.hpp"

namespace drawing {

// The frame's colour number: dark grey in the default palette.
inline constexpr std::uint8_t kFrameColour = 8;

struct Placement {
  int x = 0;  // the picture's top left corner in the window
  int y = 0;
  int width = Raster::kWidth;  // its size as shown
  int height = Raster::kHeight;
  int scale = 1;
  bool framed = false;  // the window leaves margins, and the frame shows in them
  int frame = 0;        // the frame's thickness beside the picture, when framed
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture in a window of `width` x `height` pixels. A window smaller
// than the picture shows its top left part, unframed.
constexpr Placement PlacePicture(int width, int height) {
  Placement p;
  p.scale = std::max(1, std::min(width / Raster::kWidth, height / Raster::kHeight));
  p.width = Raster::kWidth * p.scale;
  p.height = Raster::kHeight * p.scale;
  p.x = std::max(0, (width - p.width) / 2);
  p.y = std::max(0, (height - p.height) / 2);
  p.framed = width >= p.width && height >= p.height && (width > p.width || height > p.height);
  p.frame = p.framed ? p.scale : 0;
  return p;
}

}  // namespace drawing
