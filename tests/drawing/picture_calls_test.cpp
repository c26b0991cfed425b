// The record of which call drew which pixels, checked against a plain log
// of the same runs: the activations' events and drawing calls as they came,
// each call drawn again on its own raster. The runs are shaped like the
// figures': a circle first and then the calls (with the deep levels drawing
// the same circle over and over, across many of the record's blocks), lines
// drawn between the calls, and an outline from the pen with a value held.
#include "drawing/picture_calls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/shared_numbers.hpp"
#include "drawing/raster.hpp"

namespace {

using drawing::PictureCalls;
using drawing::Raster;

console::Integer I(int n) { return static_cast<console::Integer>(n); }

// A run told to the record and written down plainly beside it.
class Recorded {
 public:
  struct Call {
    std::uint64_t after;  // the events before it
    std::int64_t depth;
    std::uint64_t maker;
    std::string label;
    std::function<void(Raster&)> draw;
  };

  PictureCalls record;
  std::vector<Call> calls;
  std::vector<PictureCalls::Activation> activations;
  // The entries of the activations on the stack at each event, outermost first.
  std::vector<std::vector<std::uint64_t>> stacks;
  std::uint64_t events = 0;

  void Enter() {
    ++events;
    activations.push_back({events, static_cast<std::int64_t>(open_.size()) + 1, 0, calls.size(), 0});
    open_.push_back(activations.size() - 1);
    Stack();
    record.Entered();
  }
  void Hold() {
    ++events;
    Stack();
    record.Held();
  }
  void Return() {
    ++events;
    Stack();
    PictureCalls::Activation& activation = activations[open_.back()];
    activation.ret = events;
    activation.end = calls.size();
    open_.pop_back();
    record.Returned();
  }
  void Circle(int x, int y, int r) {
    Made("DrawCircle(" + Numbers({x, y, r}) + ")",
         [=](Raster& raster) { raster.DrawCircle(I(x), I(y), static_cast<std::uint16_t>(r)); });
    record.DrawCircle(x, y, static_cast<std::uint16_t>(r));
  }
  void Segment(int x1, int y1, int x2, int y2) {
    Made("DrawSegment(" + Numbers({x1, y1, x2, y2}) + ")",
         [=](Raster& raster) { raster.DrawSegment(I(x1), I(y1), I(x2), I(y2)); });
    record.DrawSegment(x1, y1, x2, y2);
  }
  void MovePen(int x, int y) {
    pen_ = {x, y};
    record.MovePen(x, y);
  }
  void DrawTo(int x, int y) {
    const drawing::Point from = pen_;
    pen_ = {x, y};
    Made("DrawTo(" + Numbers({x, y}) + ")", [=](Raster& raster) {
      raster.MovePen(I(from.x), I(from.y));
      raster.DrawTo(I(x), I(y));
    });
    record.DrawTo(x, y);
  }

  // The calls made by the time the run stands at event `shown`.
  std::uint64_t CallsBy(std::uint64_t shown) const {
    std::uint64_t n = 0;
    while (n < calls.size() && calls[n].after < shown) ++n;
    return n;
  }

  // The pixels that each call sets on its own.
  const std::vector<std::vector<std::size_t>>& PixelsOfEach() {
    if (each_.size() == calls.size()) return each_;
    for (const Call& call : calls) {
      Raster alone;
      alone.Clear();
      call.draw(alone);
      std::vector<std::size_t> set;
      for (std::size_t p = 0; p < alone.Pixels().size(); ++p)
        if (alone.Pixels()[p] != Raster::kBackground) set.push_back(p);
      each_.push_back(std::move(set));
    }
    return each_;
  }

  // The pixels that the calls [first, end) set.
  std::vector<std::uint8_t> Drawn(std::uint64_t first, std::uint64_t end) const {
    Raster raster;
    raster.Clear();
    for (std::uint64_t i = first; i < end; ++i) calls[i].draw(raster);
    return raster.Pixels();
  }

 private:
  static std::string Numbers(std::initializer_list<int> numbers) {
    std::string text;
    for (const int n : numbers) text += (text.empty() ? "" : ", ") + std::to_string(n);
    return text;
  }
  void Made(std::string label, std::function<void(Raster&)> draw) {
    const std::uint64_t maker = open_.empty() ? 0 : activations[open_.back()].entry;
    calls.push_back({events, static_cast<std::int64_t>(open_.size()), maker, std::move(label), std::move(draw)});
  }
  void Stack() {
    std::vector<std::uint64_t> stack;
    stack.reserve(open_.size());
    for (const std::size_t i : open_) stack.push_back(activations[i].entry);
    stacks.push_back(stack);
  }

  std::vector<std::size_t> open_;
  drawing::Point pen_;
  std::vector<std::vector<std::size_t>> each_;
};

// Circles round circles, as the circles program draws them.
void Cluster(Recorded& run, int x, int y, int r, int level) {
  run.Enter();
  if (level > 0) {
    run.Circle(x, y, r);
    const int d = 2 * r;
    Cluster(run, x, y + d, r * 3 / 10, level - 1);
    Cluster(run, x - d, y, r * 3 / 10, level - 1);
    Cluster(run, x, y - d, r * 3 / 10, level - 1);
    Cluster(run, x + d, y, r * 3 / 10, level - 1);
  }
  run.Return();
}

// A star whose branches each end in a smaller star: a segment, then the
// star at its end, then the next segment.
void Star(Recorded& run, int x, int y, int depth) {
  static constexpr int kLength[] = {0, 0, 1, 6, 25, 100};
  run.Enter();
  if (depth > 0) {
    const int l = kLength[depth];
    const int ends[3][2] = {{x + l, y}, {x - l / 2, y + l}, {x - l / 2, y - l}};
    for (const auto& end : ends) {
      run.Segment(x, y, end[0], end[1]);
      Star(run, end[0], end[1], depth - 1);
    }
  }
  run.Return();
}

// Polygons inside polygons, each outlined from the pen, each holding its
// corner count.
void Polygon(Recorded& run, int n, int size) {
  run.Enter();
  run.Hold();
  run.MovePen(320 + size, 240);
  for (int i = 1; i <= n; ++i) run.DrawTo(320 + (i % 2 == 0 ? size : -size), 240 + (i % 3) * size / 2);
  if (n > 3) Polygon(run, n - 1, size - 20);
  run.Return();
}

struct Case {
  std::string name;
  std::function<void(Recorded&)> make;
  bool every_event;  // each event and activation checked, not a sample
};

class PictureCallsTest : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { GetParam().make(run_); }
  // Every activation when checked whole, else a spread of them.
  std::vector<std::size_t> Chosen() const {
    // (A long run: a spread, and the outer ones.)
    std::vector<std::size_t> chosen;
    const std::size_t step = GetParam().every_event ? 1 : run_.activations.size() / 40 + 1;
    for (std::size_t i = 0; i < run_.activations.size(); i += step) chosen.push_back(i);
    // And the outer ones, whose calls span many of the record's blocks.
    for (std::size_t i = 0; i < run_.activations.size(); ++i)
      if (run_.activations[i].depth <= 3 && i % step != 0) chosen.push_back(i);
    chosen.push_back(run_.activations.size() - 1);
    return chosen;
  }
  Recorded run_;
};

TEST_P(PictureCallsTest, EachActivationHasItsEventsAndItsCalls) {
  ASSERT_FALSE(run_.record.Full());
  EXPECT_EQ(run_.record.Events(), run_.events);
  EXPECT_EQ(run_.record.Calls(), run_.calls.size());
  std::vector<bool> entry(run_.events + 2, false);
  for (const std::size_t i : Chosen()) {
    const PictureCalls::Activation& expected = run_.activations[i];
    EXPECT_EQ(run_.record.EnteredAt(expected.entry), expected) << "entered at " << expected.entry;
  }
  for (const auto& activation : run_.activations) entry[activation.entry] = true;
  for (std::uint64_t event = 0; event <= run_.events + 1; ++event) {
    if (!entry[event]) {
      EXPECT_FALSE(run_.record.EnteredAt(event).has_value()) << "event " << event;
    }
  }
}

TEST_P(PictureCallsTest, TheStackAtEachEventIsFoundByDepth) {
  const std::uint64_t step = GetParam().every_event ? 1 : run_.events / 300 + 1;
  for (std::uint64_t event = 1; event <= run_.events; event += step) {
    const std::vector<std::uint64_t>& stack = run_.stacks[event - 1];
    for (std::size_t depth = 1; depth <= stack.size() + 1; ++depth) {
      const std::uint64_t expected = depth <= stack.size() ? stack[depth - 1] : 0;
      ASSERT_EQ(run_.record.OpenAt(event, static_cast<std::int64_t>(depth)), expected)
          << "event " << event << ", depth " << depth;
    }
  }
  EXPECT_EQ(run_.record.OpenAt(0, 1), 0U);
  EXPECT_EQ(run_.record.OpenAt(run_.events + 1, 1), 0U);
}

TEST_P(PictureCallsTest, TheCallsMadeByEachEvent) {
  const std::uint64_t step = GetParam().every_event ? 1 : run_.events / 300 + 1;
  for (std::uint64_t event = 1; event <= run_.events; event += step)
    ASSERT_EQ(run_.record.CallsBy(event), run_.CallsBy(event)) << "event " << event;
  EXPECT_EQ(run_.record.CallsBy(run_.events + 1), run_.calls.size());
}

// What an activation draws, lit as of its entry, a few events on, its
// return and the end: drawn where a call made by then set the pixel, to
// come where only a later one does.
TEST_P(PictureCallsTest, AnActivationLightsExactlyWhatItAndItsCallsDraw) {
  std::vector<std::uint8_t> marks(PictureCalls::kPixels);
  for (const std::size_t i : Chosen()) {
    const PictureCalls::Activation& activation = run_.activations[i];
    for (const std::uint64_t shown : {activation.entry, activation.entry + 3, (activation.entry + activation.ret) / 2,
                                      activation.ret, run_.events}) {
      const std::uint64_t by = std::max(activation.first, std::min(activation.end, run_.CallsBy(shown)));
      const std::vector<std::uint8_t> drawn = run_.Drawn(activation.first, by);
      const std::vector<std::uint8_t> to_come = run_.Drawn(by, activation.end);
      run_.record.Light(activation, shown, marks);
      std::size_t wrong = 0;
      for (std::size_t p = 0; p < marks.size(); ++p) {
        const std::uint8_t expected = drawn[p] != 0     ? PictureCalls::kDrawn
                                      : to_come[p] != 0 ? PictureCalls::kToDraw
                                                        : PictureCalls::kUnlit;
        if (marks[p] != expected) ++wrong;
      }
      ASSERT_EQ(wrong, 0U) << "entered at " << activation.entry << ", shown at " << shown;
    }
  }
}

TEST_P(PictureCallsTest, EachPixelTakesTheColourOfTheDepthThatLastDrewIt) {
  const std::vector<std::vector<std::size_t>>& pixels = run_.PixelsOfEach();
  std::vector<std::uint8_t> colours(PictureCalls::kPixels);
  for (const std::uint64_t shown : {run_.events / 50, run_.events / 3, run_.events + 1}) {
    std::vector<std::uint8_t> expected(PictureCalls::kPixels, 0);
    for (std::uint64_t i = 0; i < run_.CallsBy(shown); ++i)
      for (const std::size_t p : pixels[i]) expected[p] = drawing::DepthColour(run_.calls[i].depth);
    run_.record.Depths(shown, colours);
    EXPECT_EQ(colours, expected) << "shown at " << shown;
  }
}

// The call found at a pixel: the last to set it by the event shown, or with
// an activation lit, the first of its calls still to come.
TEST_P(PictureCallsTest, APixelLeadsToTheCallThatDrewItAndItsActivation) {
  const std::vector<std::vector<std::size_t>>& pixels = run_.PixelsOfEach();
  const std::uint64_t shown = run_.activations[run_.activations.size() / 2].entry;
  const std::uint64_t by = run_.CallsBy(shown);
  const PictureCalls::Activation whole = run_.activations[0];
  std::size_t checked = 0;
  for (std::uint64_t i = 0; i < run_.calls.size(); i += run_.calls.size() / 60 + 1) {
    if (pixels[i].empty()) continue;
    const std::size_t pixel = pixels[i].front();
    const int x = static_cast<int>(pixel % Raster::kWidth), y = static_cast<int>(pixel / Raster::kWidth);
    // The call the record should find there: the last made by then to set
    // it, else the first after.
    const auto sets = [&](std::uint64_t j) {
      return std::find(pixels[j].begin(), pixels[j].end(), pixel) != pixels[j].end();
    };
    std::uint64_t expected = run_.calls.size();
    for (std::uint64_t j = 0; j < by; ++j) {
      if (sets(j)) expected = j;
    }
    if (expected == run_.calls.size()) {
      EXPECT_FALSE(run_.record.Nearest(x, y, 0, shown, nullptr).has_value()) << "call " << i;
      for (std::uint64_t j = by; j < run_.calls.size() && expected == run_.calls.size(); ++j) {
        if (sets(j)) expected = j;
      }
    }

    const auto hit = run_.record.Nearest(x, y, 0, shown, &whole);
    ASSERT_TRUE(hit.has_value()) << "call " << i;
    const Recorded::Call& call = run_.calls[expected];
    EXPECT_EQ(hit->call, expected);
    EXPECT_EQ(hit->drawn, expected < by);
    EXPECT_EQ(hit->event, call.after);
    EXPECT_EQ(hit->depth, call.depth);
    EXPECT_EQ(hit->maker, call.maker);
    EXPECT_EQ(hit->label, call.label);
    ++checked;
  }
  EXPECT_GT(checked, 5U);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PictureCallsTest,
    testing::Values(Case{"CirclesOfThreeLevels", [](Recorded& run) { Cluster(run, 300, 200, 50, 3); }, true},
                    Case{"CirclesDeepDrawingTheSameAgain", [](Recorded& run) { Cluster(run, 300, 200, 3, 7); }, false},
                    Case{"StarsDrawnBetweenTheirCalls", [](Recorded& run) { Star(run, 320, 200, 4); }, true},
                    Case{"PolygonsFromThePenHoldingValues", [](Recorded& run) { Polygon(run, 9, 200); }, true}),
    [](const testing::TestParamInfo<Case>& test) { return test.param.name; });

// The nearest pixel within the radius counts, and beyond it none.
TEST(PictureCallsNearest, FindsTheNearestLitPixelWithinTheRadius) {
  Recorded run;
  run.Enter();
  run.Segment(100, 100, 200, 100);
  run.Enter();
  run.Circle(300, 300, 10);
  run.Return();
  run.Return();
  const auto near_line = run.record.Nearest(150, 103, 3, run.events + 1, nullptr);
  ASSERT_TRUE(near_line.has_value());
  EXPECT_EQ(near_line->label, "DrawSegment(100, 100, 200, 100)");
  EXPECT_EQ(near_line->maker, 1U);
  EXPECT_FALSE(run.record.Nearest(150, 104, 3, run.events + 1, nullptr).has_value());
  const auto on_circle = run.record.Nearest(300, 300, 12, run.events + 1, nullptr);
  ASSERT_TRUE(on_circle.has_value());
  EXPECT_EQ(on_circle->label, "DrawCircle(300, 300, 10)");
  EXPECT_EQ(on_circle->maker, 2U);
  EXPECT_EQ(on_circle->depth, 2);
  EXPECT_EQ(on_circle->event, 2U);
}

// Past its limits the record stops and says so; what it had stays.
TEST(PictureCallsLimits, PastItsLimitsTheRecordIsFull) {
  PictureCalls symbols(2048, PictureCalls::kMostPixels);
  for (int i = 0; i < 3000; ++i) symbols.Entered();
  EXPECT_TRUE(symbols.Full());
  EXPECT_EQ(symbols.Events(), 2048U);

  PictureCalls pixels(PictureCalls::kMostSymbols, 1000);
  pixels.Entered();
  pixels.DrawSegment(0, 0, 600, 0);
  EXPECT_FALSE(pixels.Full());
  pixels.DrawSegment(0, 10, 600, 10);
  EXPECT_TRUE(pixels.Full());
  EXPECT_EQ(pixels.Calls(), 1U);
}

TEST(DepthColours, TheDepthsGoRoundThePaletteList) {
  const auto n = static_cast<std::int64_t>(shared::kDepthColours.size());
  EXPECT_EQ(drawing::DepthColour(1), shared::kDepthColours[0]);
  EXPECT_EQ(drawing::DepthColour(n), shared::kDepthColours[static_cast<std::size_t>(n - 1)]);
  EXPECT_EQ(drawing::DepthColour(n + 1), shared::kDepthColours[0]);
  for (const int colour : shared::kDepthColours) EXPECT_NE(colour, 0);
}

}  // namespace
