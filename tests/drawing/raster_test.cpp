// The picture the drawing operations leave: line ends, the current point,
// circle shapes at both pixel shapes, and clipping at every edge and far
// outside, checked against the same figures drawn where nothing is cut off.
#include "drawing/raster.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using drawing::Raster;
using Pixel = std::pair<int, int>;

// GoogleTest accepts only letters, digits and underscores in this part of a test's name and
// rejects two equal names in one suite, so a case's name must be unique there and free of spaces
// and signs.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

constexpr int kW = Raster::kWidth;
constexpr int kH = Raster::kHeight;

std::set<Pixel> SetPixels(const Raster& raster) {
  std::set<Pixel> set;
  // Walks the raster's own bounds and not the screen's, so a reference raster that starts at
  // negative coordinates is read whole and its pixels keep their true positions.
  for (int y = raster.Top(); y < raster.Top() + raster.Height(); ++y)
    for (int x = raster.Left(); x < raster.Left() + raster.Width(); ++x)
      if (raster.ColourAt(x, y) != Raster::kBackground) set.insert({x, y});
  return set;
}

// The part of a raster that lies on the screen.
std::set<Pixel> OnScreen(const std::set<Pixel>& pixels) {
  std::set<Pixel> set;
  for (const Pixel& p : pixels)
    if (p.first >= 0 && p.first < kW && p.second >= 0 && p.second < kH) set.insert(p);
  return set;
}

// Bresenham's walk over the whole line, nothing cut off: the minor
// coordinate steps when the error reaches the half, ties away from the start.
std::set<Pixel> WalkLine(int x1, int y1, int x2, int y2) {
  std::set<Pixel> set;
  const long dx = std::labs(long{x2} - x1), dy = std::labs(long{y2} - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  long x = x1, y = y1;
  if (dx >= dy) {
    // The error is kept doubled, so the half is a whole number and a tie shows as exactly 0. For
    // (0, 0) to (10, 5) it starts at 2 * 5 - 10 = 0: column 0 lies on row 0, then the row steps at
    // once, so columns 1 and 2 lie on row 1 and columns 3 and 4 on row 2.
    long error = 2 * dy - dx;
    for (long i = 0; i <= dx; ++i, x += sx) {
      set.insert({static_cast<int>(x), static_cast<int>(y)});
      // The step applies to the next column, as this one is already in the set. One step is
      // enough, because dy is no larger than dx in this branch.
      if (error >= 0) {
        y += sy;
        error -= 2 * dx;
      }
      error += 2 * dy;
    }
  } else {
    long error = 2 * dx - dy;
    for (long i = 0; i <= dy; ++i, y += sy) {
      set.insert({static_cast<int>(x), static_cast<int>(y)});
      if (error >= 0) {
        x += sx;
        error -= 2 * dy;
      }
      error += 2 * dx;
    }
  }
  return set;
}

// True when every pixel but the two ends has a neighbour on either side
// along the path: the pixels form one 8-connected run.
bool Connected(const std::set<Pixel>& pixels) {
  if (pixels.empty()) return true;
  // Flood fill from the set's first pixel: open holds the pixels whose neighbours are still to be
  // looked at. If the pixels fall into separate pieces, the fill stays in one of them and seen
  // ends up smaller than the set.
  std::set<Pixel> seen{*pixels.begin()};
  std::vector<Pixel> open{*pixels.begin()};
  while (!open.empty()) {
    const Pixel p = open.back();
    open.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Pixel q{p.first + dx, p.second + dy};
        // insert reports false for a pixel already seen, p itself included, so each pixel enters
        // open once and the loop ends.
        if (pixels.count(q) != 0 && seen.insert(q).second) open.push_back(q);
      }
  }
  return seen.size() == pixels.size();
}

// Shared by both line suites. The walk takes the ends as they stand, while the raster takes them
// through a cast or LowWord, so the ends must be numbers that this conversion leaves unchanged;
// the cases stay within -32768 to 32767.
struct LineCase {
  std::string name;
  int x1, y1, x2, y2;
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << "(" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
}

class LineOnScreen : public testing::TestWithParam<LineCase> {};

TEST_P(LineOnScreen, SetsBothEndsAndOnePixelPerStepOfItsLongerAxis) {
  const LineCase& c = GetParam();
  Raster raster;
  raster.DrawSegment(static_cast<console::Integer>(c.x1), static_cast<console::Integer>(c.y1),
                     static_cast<console::Integer>(c.x2), static_cast<console::Integer>(c.y2));
  const std::set<Pixel> pixels = SetPixels(raster);
  EXPECT_EQ(pixels.count({c.x1, c.y1}), 1u);
  EXPECT_EQ(pixels.count({c.x2, c.y2}), 1u);
  // A line has one pixel per step plus the starting one: (10, 20) to (630, 47) spans 620 columns
  // and 27 rows, so it has 621 pixels.
  const auto steps = static_cast<std::size_t>(std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)));
  EXPECT_EQ(pixels.size(), steps + 1);
  EXPECT_TRUE(Connected(pixels));
  // The checks above would accept other ways of rounding; the comparison with the walk settles
  // where ties go, as in HalfSlope.
  EXPECT_EQ(pixels, WalkLine(c.x1, c.y1, c.x2, c.y2));
  for (const Pixel& p : pixels) EXPECT_EQ(raster.ColourAt(p.first, p.second), Raster::kDrawingColour);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineOnScreen,
    testing::Values(LineCase{"Dot", 10, 10, 10, 10}, LineCase{"Rightward", 5, 7, 300, 7},
                    LineCase{"Leftward", 300, 7, 5, 7}, LineCase{"Down", 50, 0, 50, 479},
                    LineCase{"Diagonal", 0, 0, 479, 479}, LineCase{"AntiDiagonal", 639, 0, 160, 479},
                    LineCase{"Shallow", 10, 20, 630, 47}, LineCase{"Steep", 600, 470, 590, 3},
                    LineCase{"HalfSlope", 0, 0, 10, 5}, LineCase{"Corners", 0, 479, 639, 0},
                    LineCase{"OneStepRight", 10, 10, 11, 10}, LineCase{"OneStepUpLeft", 10, 10, 9, 9},
                    LineCase{"TwoStepsDown", 10, 10, 10, 12}, LineCase{"DotInTheCorner", 639, 479, 639, 479}),
    CaseName<LineCase>);

// A raster far larger than the screen, with the screen in its middle: a line
// that lies within it is not cut off there.
Raster Reference() { return Raster(drawing::kSquareAspect, 4 * kW, 4 * kH, -3 * kW / 2, -3 * kH / 2); }

class LineClipped : public testing::TestWithParam<LineCase> {};

TEST_P(LineClipped, SetsOnTheScreenWhatTheWholeLineSetsThere) {
  const LineCase& c = GetParam();
  const auto x1 = console::LowWord(c.x1), y1 = console::LowWord(c.y1);
  const auto x2 = console::LowWord(c.x2), y2 = console::LowWord(c.y2);
  Raster screen;
  screen.DrawSegment(x1, y1, x2, y2);
  // The walk covers the full line before anything is cut, so pixels near an edge show whether
  // clipping kept the line's rounding. Moving an end to the edge and starting the error afresh
  // there could put later pixels on other rows.
  const std::set<Pixel> whole = WalkLine(c.x1, c.y1, c.x2, c.y2);
  EXPECT_EQ(SetPixels(screen), OnScreen(whole));
  const Raster reference_size = Reference();
  // The reference covers columns -960 to 1599 and rows -720 to 1199. A line that leaves this area
  // would be cut off there too, so it is compared with the walk alone.
  const bool fits = c.x1 >= reference_size.Left() && c.x2 >= reference_size.Left() &&
                    std::max(c.x1, c.x2) < reference_size.Left() + reference_size.Width() &&
                    c.y1 >= reference_size.Top() && c.y2 >= reference_size.Top() &&
                    std::max(c.y1, c.y2) < reference_size.Top() + reference_size.Height();
  if (fits) {
    Raster reference = Reference();
    reference.DrawSegment(x1, y1, x2, y2);
    EXPECT_EQ(SetPixels(reference), whole);
  }
}

// Some cases expect an empty screen: GrazingTheCorner keeps x + y at -3 and so never meets it.
// ThroughACorner keeps the sum at 0 and sets just (0, 0), while TheWholeRange leaves the 480
// pixels from (0, 0) to (479, 479).
INSTANTIATE_TEST_SUITE_P(
    Edges, LineClipped,
    testing::Values(LineCase{"ThroughLeftEdge", -100, 40, 200, 90}, LineCase{"ThroughRightEdge", 500, 300, 900, 10},
                    LineCase{"ThroughTopEdge", 300, -250, 200, 100}, LineCase{"ThroughBottomEdge", 20, 400, 80, 700},
                    LineCase{"AcrossTheScreen", -500, -100, 1100, 600}, LineCase{"SteepAcross", 100, -700, 500, 1200},
                    LineCase{"ThroughACorner", -10, 10, 10, -10}, LineCase{"GrazingTheCorner", -5, 2, 3, -6},
                    LineCase{"AlongTheLeftEdge", 0, -300, 0, 800}, LineCase{"AlongTheBottomEdge", -300, 479, 900, 479},
                    LineCase{"JustOutsideLeft", -1, -300, -1, 800}, LineCase{"JustBelow", -300, 480, 900, 480},
                    LineCase{"OutsideAboveLeft", -900, -5, -5, -700}, LineCase{"WhollyRight", 640, 0, 1500, 479},
                    LineCase{"MissesTheCornerDiagonally", 630, -20, 680, 30},
                    LineCase{"TheWholeRange", -32768, -32768, 32767, 32767},
                    LineCase{"TheWholeRangeBackward", 32767, 32767, -32768, -32768},
                    LineCase{"FarSteep", -32768, 32767, 700, -32768}, LineCase{"FarShallow", -32768, 100, 32767, 300},
                    LineCase{"FarAlongRow", -32768, 240, 32767, 240},
                    LineCase{"FarOutsideOnly", -32768, -32768, -32000, 32767},
                    LineCase{"FarToCorner", 32767, -32768, 639, 0}, LineCase{"DotLeftOfTheScreen", -1, 100, -1, 100},
                    LineCase{"OneStepOntoTheLeftEdge", -1, 100, 0, 101},
                    LineCase{"OneStepOffTheBottom", 300, 479, 301, 480}, LineCase{"OneStepBelow", 300, 480, 299, 481},
                    LineCase{"DotFarAway", -32768, 32767, -32768, 32767}),
    CaseName<LineCase>);

TEST(CurrentPoint, DrawToContinuesFromTheLastEndAndMovePenDrawsNothing) {
  Raster raster;
  EXPECT_EQ(raster.CurrentPoint(), (drawing::Point{0, 0}));
  raster.MovePen(100, 100);
  EXPECT_EQ(raster.CountColour(Raster::kDrawingColour), 0u);
  raster.DrawTo(200, 100);
  raster.DrawTo(200, 150);
  EXPECT_EQ(raster.CurrentPoint(), (drawing::Point{200, 150}));
  raster.DrawSegment(0, 0, 10, 0);
  raster.DrawCircle(50, 50, 5);
  EXPECT_EQ(raster.CurrentPoint(), (drawing::Point{200, 150}));

  Raster expected;
  expected.DrawSegment(100, 100, 200, 100);
  expected.DrawSegment(200, 100, 200, 150);
  expected.DrawSegment(0, 0, 10, 0);
  expected.DrawCircle(50, 50, 5);
  // The current points differ here, (200, 150) against the starting (0, 0), so this holds only
  // while equality of rasters leaves the point out.
  EXPECT_EQ(raster, expected);

  raster.Clear();
  EXPECT_EQ(raster.CurrentPoint(), (drawing::Point{0, 0}));
  EXPECT_EQ(raster.CountColour(Raster::kBackground), static_cast<std::size_t>(kW * kH));
  raster.DrawTo(5, 0);  // from the point the clearing left
  EXPECT_EQ(SetPixels(raster), WalkLine(0, 0, 5, 0));
}

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& b, std::ostream* os) { *os << b.left << "," << b.top << " .. " << b.right << "," << b.bottom; }

Box BoundsOf(const std::set<Pixel>& pixels) {
  // Starts inside out, so the first pixel sets all four edges. An empty set gives back this box,
  // which equals no box of a drawn figure, so a missing circle fails the comparison.
  Box box{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
  for (const Pixel& p : pixels) {
    box.left = std::min(box.left, p.first);
    box.right = std::max(box.right, p.first);
    box.top = std::min(box.top, p.second);
    box.bottom = std::max(box.bottom, p.second);
  }
  return box;
}

struct CircleCase {
  std::string name;
  int aspect;
  int r;
  // Given as a number and not computed with VerticalRadius, so it checks that arithmetic too: 41 *
  // 7500 / 10000 = 30.75 gives 30, and radius 1 gives 0.75, cut to 0, which makes a flat figure.
  int vertical;  // the vertical radius it gives
};

void PrintTo(const CircleCase& c, std::ostream* os) { *os << "radius " << c.r << " at aspect " << c.aspect; }

class CircleShape : public testing::TestWithParam<CircleCase> {};

TEST_P(CircleShape, IsAClosedOutlineWithItsRadiiMirroredAboutTheCentre) {
  const CircleCase& c = GetParam();
  // From this centre the largest circle, radius 239, spans rows 1 to 479. Radius 240 would reach
  // row 480, lose its lowest pixel and no longer match the expected bounds.
  const int cx = 320, cy = 240;
  Raster raster(c.aspect);
  raster.DrawCircle(cx, cy, static_cast<std::uint16_t>(c.r));
  const std::set<Pixel> pixels = SetPixels(raster);
  EXPECT_EQ(BoundsOf(pixels), (Box{cx - c.r, cy - c.vertical, cx + c.r, cy + c.vertical}));
  for (const Pixel& p :
       {Pixel{cx - c.r, cy}, Pixel{cx + c.r, cy}, Pixel{cx, cy - c.vertical}, Pixel{cx, cy + c.vertical}})
    EXPECT_EQ(pixels.count(p), 1u) << p.first << "," << p.second;
  EXPECT_TRUE(Connected(pixels));
  for (const Pixel& p : pixels) {
    // Mirrored left to right and top to bottom.
    EXPECT_EQ(pixels.count({2 * cx - p.first, p.second}), 1u);
    EXPECT_EQ(pixels.count({p.first, 2 * cy - p.second}), 1u);
    // Within a pixel of the ellipse x^2 / r^2 + y^2 / ry^2 = 1, by its
    // normalised distance.
    if (c.r > 0 && c.vertical > 0) {
      const double u = (p.first - cx) / static_cast<double>(c.r), v = (p.second - cy) / static_cast<double>(c.vertical);
      // A pixel and a half measured on the shorter radius, where one pixel weighs most: radii 41
      // and 30 allow 1.5 / 30 = 0.05.
      const double tolerance = 1.5 / std::min(c.r, c.vertical);
      EXPECT_NEAR(std::sqrt(u * u + v * v), 1.0, tolerance) << p.first << "," << p.second;
    }
  }
  // Nothing inside: the centre's row is set only at its two ends.
  if (c.vertical > 0) {
    // With a vertical radius of 0 the whole figure lies on this row, and the centre pixel is among
    // the four points checked above, so the check applies only to taller figures.
    for (int x = cx - c.r + 1; x < cx + c.r; ++x) EXPECT_EQ(pixels.count({x, cy}), 0u) << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Circles, CircleShape,
                         testing::Values(CircleCase{"Square100", 10000, 100, 100}, CircleCase{"Square1", 10000, 1, 1},
                                         CircleCase{"Square37", 10000, 37, 37},
                                         CircleCase{"Square239", 10000, 239, 239},
                                         CircleCase{"Aspect7500Radius100", 7500, 100, 75},
                                         CircleCase{"Aspect7500Radius41", 7500, 41, 30},
                                         CircleCase{"Aspect7500Radius1", 7500, 1, 0}),
                         CaseName<CircleCase>);

TEST(CircleShape, RadiusZeroIsTheCentrePixel) {
  Raster raster;
  raster.DrawCircle(17, 400, 0);
  EXPECT_EQ(SetPixels(raster), (std::set<Pixel>{{17, 400}}));
}

TEST(CircleShape, RadiusOneAtSquarePixelsIsTheFourNeighbours) {
  Raster raster;
  raster.DrawCircle(100, 100, 1);
  EXPECT_EQ(SetPixels(raster), (std::set<Pixel>{{99, 100}, {101, 100}, {100, 99}, {100, 101}}));
}

struct ClippedCircle {
  std::string name;
  int x, y, r;
};

void PrintTo(const ClippedCircle& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ") radius " << c.r; }

class CircleClipped : public testing::TestWithParam<ClippedCircle> {};

TEST_P(CircleClipped, SetsOnTheScreenWhatTheWholeCircleSetsThere) {
  const ClippedCircle& c = GetParam();
  for (const int aspect : {10000, 7500}) {
    Raster screen(aspect);
    screen.DrawCircle(console::LowWord(c.x), console::LowWord(c.y), static_cast<std::uint16_t>(c.r));
    // Room for the whole circle and a pixel more on every side.
    const int rx = c.r, ry = static_cast<int>(drawing::VerticalRadius(static_cast<std::uint16_t>(c.r), aspect));
    // A circle covers 2 * rx + 1 columns, and a spare one on each side makes 2 * rx + 3. For
    // centre column 320 and radius 121 the reference spans columns 198 to 442 and the circle 199
    // to 441.
    Raster reference(aspect, 2 * rx + 3, 2 * ry + 3, c.x - rx - 1, c.y - ry - 1);
    reference.DrawCircle(console::LowWord(c.x), console::LowWord(c.y), static_cast<std::uint16_t>(c.r));
    const std::set<Pixel> whole = SetPixels(reference);
    // Some of the circles leave the screen empty, and an empty reference would match that without
    // showing anything.
    ASSERT_FALSE(whole.empty());
    EXPECT_EQ(SetPixels(screen), OnScreen(whole)) << "aspect " << aspect;
  }
}

// OnlyItsTopRow reaches the screen at square pixels alone, where 600 - 121 = 479; at 7500 its
// vertical radius is 90 and it stops at row 510.
INSTANTIATE_TEST_SUITE_P(
    Edges, CircleClipped,
    testing::Values(
        ClippedCircle{"AcrossTheLeftEdge", 10, 240, 50}, ClippedCircle{"AcrossTheRightEdge", 630, 100, 80},
        ClippedCircle{"AcrossTheTop", 300, -20, 60}, ClippedCircle{"AcrossTheBottom", 100, 470, 30},
        ClippedCircle{"OnTheTopLeftCorner", 0, 0, 100}, ClippedCircle{"OnTheBottomRightCorner", 639, 479, 77},
        ClippedCircle{"AroundTheScreen", 320, 240, 350}, ClippedCircle{"TheScreenInside", 320, 240, 2000},
        ClippedCircle{"FarLeftReachingIn", -1500, 240, 1600}, ClippedCircle{"FarBelowReachingIn", 320, 2200, 2000},
        ClippedCircle{"WhollyLeft", -200, 200, 100}, ClippedCircle{"WhollyBelow", 300, 700, 219},
        ClippedCircle{"OutsideTheCorner", -50, -50, 60}, ClippedCircle{"OnlyItsTopRow", 320, 600, 121},
        // Small circles: whole, worked out from the raster's own table; cut
        // off, row by row.
        ClippedCircle{"RadiusOneAcrossTheTop", 200, 0, 1}, ClippedCircle{"RadiusTwoAcrossTheLeftEdge", 1, 100, 2},
        ClippedCircle{"RadiusThreeOnTheBottomRightCorner", 639, 479, 3},
        ClippedCircle{"RadiusThreeJustInside", 3, 3, 3}, ClippedCircle{"RadiusTwoWhollyRight", 642, 200, 2},
        ClippedCircle{"RadiusZeroOnTheEdge", 639, 0, 0}),
    CaseName<ClippedCircle>);

TEST(CircleClipped, LargeRadiiAroundAScreenPointDrawNothing) {
  for (const int aspect : {10000, 7500}) {
    // Radius 1000 already encloses the screen from each of these centres: at 7500 the far corner
    // gives (639 / 1000)^2 + (479 / 750)^2 = 0.82, below 1. From 32768 on the radius no longer
    // fits a signed 16-bit number; read as signed, 65535 would be -1 and could leave pixels near
    // the centre.
    for (const int r : {1000, 32767, 32768, 40000, 65535}) {
      for (const Pixel& centre : {Pixel{0, 0}, Pixel{320, 240}, Pixel{639, 479}, Pixel{639, 0}}) {
        Raster raster(aspect);
        raster.DrawCircle(static_cast<console::Integer>(centre.first), static_cast<console::Integer>(centre.second),
                          static_cast<std::uint16_t>(r));
        EXPECT_EQ(raster.CountColour(Raster::kDrawingColour), 0u) << r << " aspect " << aspect;
      }
    }
  }
}

TEST(CircleClipped, LargeRadiusFromFarAwayCrossesTheScreen) {
  // Radius 33068 around (-32768, 240): its right end lies at x = 300.
  Raster raster;
  // Over the screen's height the arc is almost upright: 240 rows from the centre it has moved left
  // by about 240^2 / (2 * 33068) = 0.87 of a column. It therefore runs from the top row to the
  // bottom one.
  raster.DrawCircle(-32768, 240, 33068);
  EXPECT_EQ(raster.ColourAt(300, 240), Raster::kDrawingColour);
  EXPECT_EQ(raster.ColourAt(299, 240), Raster::kBackground);
  EXPECT_EQ(raster.ColourAt(301, 240), Raster::kBackground);
  const std::set<Pixel> pixels = SetPixels(raster);
  EXPECT_TRUE(Connected(pixels));
  EXPECT_EQ(BoundsOf(pixels).top, 0);
  EXPECT_EQ(BoundsOf(pixels).bottom, kH - 1);
}

TEST(VerticalRadius, IsTheProductIn32BitsDividedAndTruncated) {
  EXPECT_EQ(drawing::VerticalRadius(100, 10000), 100);
  EXPECT_EQ(drawing::VerticalRadius(100, 7500), 75);
  EXPECT_EQ(drawing::VerticalRadius(3, 7500), 2);
  EXPECT_EQ(drawing::VerticalRadius(65535, 10000), 65535);
  // 65535 * 7500 = 491512500 needs more than 16 bits, and the quotient 49151.25 is cut to 49151.
  EXPECT_EQ(drawing::VerticalRadius(65535, 7500), 49151);
}

TEST(ChangedRows, TellTheRowsDrawnOnSinceTheLastLook) {
  Raster raster;
  // Throws away whatever a new raster reports, so the next take must find nothing. No rows is told
  // by first being greater than last.
  raster.TakeChangedRows();
  Raster::Rows rows = raster.TakeChangedRows();
  EXPECT_GT(rows.first, rows.last);
  raster.DrawSegment(0, 30, 700, 90);
  raster.DrawCircle(100, 300, 20);
  rows = raster.TakeChangedRows();
  // The answer is one span around both figures: the circle covers rows 280 to 320, and the
  // untouched rows between it and the line count as changed too.
  EXPECT_EQ(rows.first, 30);
  EXPECT_EQ(rows.last, 320);
  raster.DrawSegment(-50, 30, -10, 90);  // off the screen
  rows = raster.TakeChangedRows();
  EXPECT_GT(rows.first, rows.last);
}

}  // namespace
