// The picture itself: 640 x 480 pixels of 16 colours, what the drawing
// operations leave on the screen, with no window behind it.
//
// Lines set both their ends. Everything outside the screen is cut off in the
// geometry before a pixel is set, so a line or a circle costs what its part
// on the screen costs, wherever its coordinates lie in the 16-bit range.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/integer.hpp"
#include "console/shared_numbers.hpp"

namespace drawing {

using console::Integer;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

using shared::kPalette;
using shared::Rgb;

// Square pixels.
inline constexpr int kSquareAspect = 10000;

class Raster {
 public:
  static constexpr int kWidth = shared::kScreenWidth;
  static constexpr int kHeight = shared::kScreenHeight;
  static constexpr std::uint8_t kBackground = 0;
  static constexpr std::uint8_t kDrawingColour = 15;

  // A screen of `width` x `height` pixels whose top left pixel is the point
  // (left, top): the default is the screen itself; tests use larger ones.
  explicit Raster(int aspect = kSquareAspect, int width = kWidth, int height = kHeight, int left = 0, int top = 0);

  // The state after opening: all background, current point (0, 0).
  void Clear();

  // Inline, for the cases a figure makes by the million: a segment of length
  // 0 or 1 (its two ends), a circle of radius 0 (its centre) and one of
  // radius 1 to 3 wholly on the raster (rows worked out with the raster). A
  // longer segment or a larger circle wholly beside the raster costs one
  // test of its box.
  void MovePen(Integer x, Integer y) { current_ = {x, y}; }
  void DrawTo(Integer x, Integer y) {
    Segment(current_.x, current_.y, x, y);
    current_ = {x, y};
  }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) { Segment(x1, y1, x2, y2); }
  // Horizontal radius r, vertical radius r * aspect / 10000.
  void DrawCircle(Integer x, Integer y, std::uint16_t r) {
    if (r == 0) {
      Dot(x, y);
    } else if (r < small_.size() && small_[r].ry >= 0 && x - r >= left_ && x + r < left_ + width_ &&
               y - small_[r].ry >= top_ && y + small_[r].ry < top_ + height_) {
      SmallCircle(x, y, small_[r]);
    } else {
      Circle(x, y, r);
    }
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  Point CurrentPoint() const { return current_; }

  // The colour at the point (x, y), which must lie on this raster.
  std::uint8_t ColourAt(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x - left_)];
  }
  void SetColour(int x, int y, std::uint8_t colour);
  // Row by row from the top left.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::size_t CountColour(std::uint8_t colour) const;

  // The rows changed since the last call, [first, last] relative to Top();
  // first > last when none.
  struct Rows {
    int first;
    int last;
  };
  Rows TakeChangedRows();

  // Same size, place and pixels (the current point and aspect aside).
  friend bool operator==(const Raster& a, const Raster& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.left_ == b.left_ && a.top_ == b.top_ &&
           a.pixels_ == b.pixels_;
  }

 private:
  // Segments within one step: their ends are all their pixels.
  void Segment(int x1, int y1, int x2, int y2) {
    const auto dx = static_cast<unsigned>(x2 - x1 + 1), dy = static_cast<unsigned>(y2 - y1 + 1);
    if (dx > 2 || dy > 2) {
      Line(x1, y1, x2, y2);
      return;
    }
    Dot(x1, y1);
    if (dx != 1 || dy != 1) Dot(x2, y2);
  }
  void Dot(int x, int y) {
    const int column = x - left_, row = y - top_;
    if (static_cast<unsigned>(column) < static_cast<unsigned>(width_) &&
        static_cast<unsigned>(row) < static_cast<unsigned>(height_)) {
      // A dot on a pixel already lit changes nothing: a figure's shortest
      // segments fall on the same few points again and again.
      std::uint8_t& pixel =
          pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)];
      if (pixel == kDrawingColour) return;
      pixel = kDrawingColour;
      changed_first_ = std::min(changed_first_, row);
      changed_last_ = std::max(changed_last_, row);
    }
  }
  struct Walk;
  // A segment more than one step long.
  void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
  // Narrows the walk's steps [first, last] to those on the raster; false
  // when none is.
  bool Clip(const Walk& w, std::int64_t& first, std::int64_t& last) const;
  // Sets the pixels of steps first to last, all on the raster.
  void WalkSteps(const Walk& w, std::int64_t first, std::int64_t last);
  void Span(std::int64_t y, std::int64_t x_from, std::int64_t x_to);
  std::uint8_t* At(std::int64_t x, std::int64_t y) {
    return pixels_.data() + static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x - left_);
  }
  void MarkRows(std::int64_t first, std::int64_t last) {
    changed_first_ = std::min(changed_first_, static_cast<int>(first - top_));
    changed_last_ = std::max(changed_last_, static_cast<int>(last - top_));
  }

  void Circle(Integer x, Integer y, std::uint16_t r);
  // The rows of a small circle for the raster's aspect: on the row v rows
  // above or below the centre, the offsets inner[v] to outer[v] left and
  // right of it.
  struct SmallRows {
    int ry = -1;  // the vertical radius; -1 when it is too tall for the table
    std::array<std::int8_t, 8> inner{};
    std::array<std::int8_t, 8> outer{};
  };
  void SmallCircle(int x, int y, const SmallRows& rows);

  int aspect_;
  int width_;
  int height_;
  int left_;
  int top_;
  Point current_;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::int64_t> outer_;  // a circle's outer offsets, row by row
  std::array<SmallRows, 4> small_;   // by radius, 1 to 3
  int changed_first_;
  int changed_last_;
};

// The outline of a circle with horizontal radius rx and vertical radius ry,
// row by row: on the row v rows above or below the centre (0 <= v <= ry) it
// covers the horizontal offsets inner to outer left and right of the centre.
// The outer offset is the whole number nearest to rx * sqrt(1 - v^2 / ry^2),
// halves rounded up; the inner one lies inward from it as far as the next
// row's outer offset (0 on the last row), so the outline is closed.
std::int64_t OutlineOuter(std::int64_t rx, std::int64_t ry, std::int64_t v);
// The vertical radius for a horizontal radius r: r * aspect / 10000, the
// product formed in 32 bits.
std::int64_t VerticalRadius(std::uint16_t r, int aspect);

}  // namespace drawing
