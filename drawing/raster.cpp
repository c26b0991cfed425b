#include "drawing/raster.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace drawing {

namespace {

__extension__ typedef unsigned __int128 Wide;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

std::int64_t VerticalRadius(std::uint16_t r, int aspect) {
  const std::int32_t product = console::LongMul(r, aspect);
  return std::llabs(std::int64_t{product / 10000});
}

std::int64_t OutlineOuter(std::int64_t rx, std::int64_t ry, std::int64_t v) {
  if (ry == 0) return rx;
  // The largest u >= 1 with u - 1/2 <= rx * sqrt(ry^2 - v^2) / ry, that is
  // (2u - 1)^2 ry^2 <= 4 rx^2 (ry^2 - v^2); 0 when there is none.
  const Wide limit = Wide{4} * static_cast<Wide>(rx * rx) * static_cast<Wide>(ry * ry - v * v);
  const Wide ry2 = static_cast<Wide>(ry * ry);
  const auto fits = [&](std::int64_t u) {
    if (u < 1) return true;
    const auto odd = static_cast<Wide>(2 * u - 1);
    return odd * odd * ry2 <= limit;
  };
  const double exact =
      static_cast<double>(rx) * std::sqrt(static_cast<double>(ry * ry - v * v)) / static_cast<double>(ry);
  auto u = static_cast<std::int64_t>(exact + 0.5);
  while (u > 0 && !fits(u)) --u;
  while (fits(u + 1)) ++u;
  return u;
}

Raster::Raster(int aspect, int width, int height, int left, int top)
    : aspect_(aspect),
      width_(width),
      height_(height),
      left_(left),
      top_(top),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kBackground),
      changed_first_(0),
      changed_last_(height - 1) {
  for (std::uint16_t r = 1; r < small_.size(); ++r) {
    const std::int64_t ry = VerticalRadius(r, aspect_);
    SmallRows& rows = small_[r];
    if (ry + 1 >= static_cast<std::int64_t>(rows.outer.size())) continue;
    rows.ry = static_cast<int>(ry);
    for (std::int64_t v = 0; v <= ry; ++v) {
      const std::int64_t outer = OutlineOuter(r, ry, v);
      const std::int64_t inner = v >= ry ? 0 : std::min(outer, OutlineOuter(r, ry, v + 1) + 1);
      rows.outer[static_cast<std::size_t>(v)] = static_cast<std::int8_t>(outer);
      rows.inner[static_cast<std::size_t>(v)] = static_cast<std::int8_t>(inner);
    }
  }
}

void Raster::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), kBackground);
  current_ = {};
  MarkRows(top_, top_ + height_ - 1);
}

// Why the plain algorithms do not serve here: coordinates run over the whole
// 16-bit range (a circle's radius up to 65535) while the screen is 640 x 480.
// Bresenham's walk with a test of every pixel against the screen takes up to
// 65536 steps for a segment of which a few hundred pixels, or none, fall on
// the screen, and the midpoint circle walks all of an outline some 400000
// pixels round for the same. So a line is clipped first, in closed form (the
// steps at which its walk enters and leaves the screen), and walked only
// there; and a circle is drawn row by row over the screen's rows, each row's
// extent worked out on its own (OutlineOuter). That extent compares squares
// of offsets with squared radii, 4 * 65535^4 at the largest: past 64 bits,
// hence the 128-bit products.

// A line walked along its major axis: step i (0 to length) sits at major
// coordinate start + sign * i and minor coordinate
//     minor_start + minor_sign * floor((2 * i * rise + length) / (2 * length)),
// the minor coordinate nearest to the exact line, halves rounded away from
// the start. Bresenham's walk visits exactly these pixels; the closed form
// lets a walk begin at the first step on the screen.
struct Raster::Walk {
  bool along_x;
  std::int64_t start;
  std::int64_t sign;
  std::int64_t length;
  std::int64_t minor_start;
  std::int64_t minor_sign;
  std::int64_t rise;

  static Walk Between(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    const std::int64_t dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const std::int64_t dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    if (dx >= dy) return {true, x1, x2 >= x1 ? 1 : -1, dx, y1, y2 >= y1 ? 1 : -1, dy};
    return {false, y1, y2 >= y1 ? 1 : -1, dy, x1, x2 >= x1 ? 1 : -1, dx};
  }

  // The minor coordinate at step i.
  std::int64_t MinorAt(std::int64_t i) const {
    return minor_start + minor_sign * ((2 * i * rise + length) / (2 * length));
  }

  // Narrows [first, last] to the steps whose major coordinate lies in [low, high].
  void LimitMajor(std::int64_t low, std::int64_t high, std::int64_t& first, std::int64_t& last) const {
    if (sign > 0) {
      first = std::max(first, low - start);
      last = std::min(last, high - start);
    } else {
      first = std::max(first, start - high);
      last = std::min(last, start - low);
    }
  }

  // Narrows [first, last] to the steps whose minor coordinate lies in [low, high].
  void LimitMinor(std::int64_t low, std::int64_t high, std::int64_t& first, std::int64_t& last) const {
    // The minor offset m(i) must lie in [k_low, k_high].
    const std::int64_t k_low = minor_sign > 0 ? low - minor_start : minor_start - high;
    const std::int64_t k_high = minor_sign > 0 ? high - minor_start : minor_start - low;
    if (rise == 0) {
      if (k_low > 0 || k_high < 0) last = first - 1;
      return;
    }
    const std::int64_t d = length;
    const std::int64_t e2 = 2 * rise;
    // m(i) >= k  <=>  2 i rise + d >= 2 d k  <=>  i >= (2 d k - d) / (2 rise).
    first = std::max(first, CeilDiv(2 * d * k_low - d, e2));
    // m(i) <= k  <=>  2 i rise + d < 2 d (k + 1).
    last = std::min(last, CeilDiv(2 * d * (k_high + 1) - d, e2) - 1);
  }
};

void Raster::Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // Wholly beside the raster: nothing to work out.
  if (std::max(x1, x2) < left_ || std::min(x1, x2) >= left_ + width_ || std::max(y1, y2) < top_ ||
      std::min(y1, y2) >= top_ + height_)
    return;
  const Walk w = Walk::Between(x1, y1, x2, y2);
  std::int64_t first = 0;
  std::int64_t last = w.length;
  if (Clip(w, first, last)) WalkSteps(w, first, last);
}

bool Raster::Clip(const Walk& w, std::int64_t& first, std::int64_t& last) const {
  const std::int64_t x_low = left_, x_high = left_ + width_ - 1;
  const std::int64_t y_low = top_, y_high = top_ + height_ - 1;
  if (w.along_x) {
    w.LimitMajor(x_low, x_high, first, last);
    w.LimitMinor(y_low, y_high, first, last);
  } else {
    w.LimitMajor(y_low, y_high, first, last);
    w.LimitMinor(x_low, x_high, first, last);
  }
  return first <= last;
}

void Raster::WalkSteps(const Walk& w, std::int64_t first, std::int64_t last) {
  const std::int64_t d2 = 2 * w.length;
  const std::int64_t e2 = 2 * w.rise;
  const std::int64_t numerator = first * e2 + w.length;
  std::int64_t remainder = numerator % d2;
  const std::int64_t major = w.start + w.sign * first;
  const std::int64_t minor = w.minor_start + w.minor_sign * (numerator / d2);
  // Walked through memory: a step along the major axis, and now and then
  // one along the minor axis.
  const std::ptrdiff_t row = width_;
  const std::ptrdiff_t major_step = w.along_x ? w.sign : w.sign * row;
  const std::ptrdiff_t minor_step = w.along_x ? w.minor_sign * row : w.minor_sign;
  std::uint8_t* const pixels = pixels_.data();
  std::ptrdiff_t index = w.along_x ? At(major, minor) - pixels : At(minor, major) - pixels;
  for (std::int64_t i = first; i <= last; ++i) {
    pixels[index] = kDrawingColour;
    index += major_step;
    remainder += e2;
    if (remainder >= d2) {
      remainder -= d2;
      index += minor_step;
    }
  }
  if (w.along_x) {
    const std::int64_t minor_last = w.MinorAt(last);
    MarkRows(std::min(minor, minor_last), std::max(minor, minor_last));
  } else {
    const std::int64_t major_last = w.start + w.sign * last;
    MarkRows(std::min(major, major_last), std::max(major, major_last));
  }
}

void Raster::Span(std::int64_t y, std::int64_t x_from, std::int64_t x_to) {
  const std::int64_t from = std::max<std::int64_t>(x_from, left_);
  const std::int64_t to = std::min<std::int64_t>(x_to, left_ + width_ - 1);
  if (from <= to) std::fill_n(At(from, y), to - from + 1, kDrawingColour);
}

void Raster::SmallCircle(int x, int y, const SmallRows& rows) {
  for (int row = y - rows.ry; row <= y + rows.ry; ++row) {
    const auto v = static_cast<std::size_t>(row >= y ? row - y : y - row);
    std::uint8_t* const centre = At(x, row);
    for (int u = rows.inner[v]; u <= rows.outer[v]; ++u) {
      centre[u] = kDrawingColour;
      centre[-u] = kDrawingColour;
    }
  }
  MarkRows(y - rows.ry, y + rows.ry);
}

void Raster::Circle(Integer x, Integer y, std::uint16_t r) {
  const std::int64_t cx = x, cy = y;
  const std::int64_t rx = r;
  const std::int64_t ry = VerticalRadius(r, aspect_);
  const std::int64_t x_low = left_, x_high = left_ + width_ - 1;
  const std::int64_t y_low = top_, y_high = top_ + height_ - 1;
  if (cx + rx < x_low || cx - rx > x_high || cy + ry < y_low || cy - ry > y_high) return;

  // The rows of the screen the outline crosses, and the row offsets among them.
  const std::int64_t row_first = std::max(y_low, cy - ry);
  const std::int64_t row_last = std::min(y_high, cy + ry);
  const std::int64_t v_high = std::max(std::llabs(row_first - cy), std::llabs(row_last - cy));
  // On every row up to v_high the outline lies at least the outer offset of
  // row v_high + 1 away from the centre: beyond every column of the screen,
  // the screen lies wholly inside the outline.
  const std::int64_t reach = std::max(std::llabs(x_low - cx), std::llabs(x_high - cx));
  if (OutlineOuter(rx, ry, std::min(v_high + 1, ry)) > reach) return;

  // The outer offsets of the rows, each worked out once: rows above and
  // below the centre share them, and each row needs the next one's too.
  const std::int64_t v_low =
      (cy >= row_first && cy <= row_last) ? 0 : std::min(std::llabs(row_first - cy), std::llabs(row_last - cy));
  outer_.resize(static_cast<std::size_t>(v_high - v_low + 2));
  for (std::int64_t v = v_low; v <= v_high + 1; ++v)
    outer_[static_cast<std::size_t>(v - v_low)] = v <= ry ? OutlineOuter(rx, ry, v) : 0;
  for (std::int64_t row = row_first; row <= row_last; ++row) {
    const std::int64_t v = std::llabs(row - cy);
    // The row's offsets, inner to outer.
    const std::int64_t outer = outer_[static_cast<std::size_t>(v - v_low)];
    const std::int64_t inner = v >= ry ? 0 : std::min(outer, outer_[static_cast<std::size_t>(v + 1 - v_low)] + 1);
    Span(row, cx + inner, cx + outer);
    Span(row, cx - outer, cx - inner);
  }
  MarkRows(row_first, row_last);
}

void Raster::SetColour(int x, int y, std::uint8_t colour) {
  pixels_[static_cast<std::size_t>(y - top_) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x - left_)] =
      colour;
  MarkRows(y, y);
}

std::size_t Raster::CountColour(std::uint8_t colour) const {
  return static_cast<std::size_t>(std::count(pixels_.begin(), pixels_.end(), colour));
}

Raster::Rows Raster::TakeChangedRows() {
  const Rows rows{changed_first_, changed_last_};
  changed_first_ = height_;
  changed_last_ = -1;
  return rows;
}

}  // namespace drawing
