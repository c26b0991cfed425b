// The drawing surface: segments and circles per second on the raster, what
// clipping costs for figures far outside the screen, and the share of a long
// drawing that goes to showing it in the window.
//
// The window benchmark needs an X server (DISPLAY); without one it is skipped.
#include <cstdint>
#include <cstdlib>

#include "bench/side_by_side.hpp"
#include "drawing/drawing.hpp"
#include "drawing/raster.hpp"

namespace {

using console::Integer;
using drawing::Raster;

// A fan of segments from the screen's middle, 200 pixels long on average.
template <typename Draw>
void Fan(int count, Draw&& draw) {
  for (int i = 0; i < count; ++i) {
    const int a = i % 400;
    const Integer x = static_cast<Integer>(120 + a);
    const Integer y = static_cast<Integer>(i % 2 == 0 ? 40 : 440);
    draw(Integer{320}, Integer{240}, x, y);
  }
}

void BM_RasterSegments(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    Fan(1000, [&](Integer x1, Integer y1, Integer x2, Integer y2) { raster.DrawSegment(x1, y1, x2, y2); });
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

// The visible part of the segment across the whole coordinate range, drawn
// alone, against the whole segment: clipping is done before any pixel.
void BM_SegmentVisiblePart(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.DrawSegment(0, 0, 479, 479);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SegmentWholeRange(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.DrawSegment(-32768, -32768, 32767, 32767);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_SegmentFarOutside(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.DrawSegment(-32768, -32768, -32768, 32767);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RasterCircles(benchmark::State& state) {
  Raster raster;
  const auto r = static_cast<std::uint16_t>(state.range(0));
  for (auto _ : state) {
    raster.DrawCircle(320, 240, r);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

// A circle that holds the whole screen inside it: nothing to draw.
void BM_CircleRadius65535(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    raster.DrawCircle(320, 240, 65535);
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations());
}

// A long drawing, 20000 segments and 2000 circles an iteration, into the
// window and into a bare raster.
constexpr int kSegments = 20000;
constexpr int kCircles = 2000;

template <typename Segment, typename Circle>
void LongDrawing(Segment&& segment, Circle&& circle) {
  Fan(kSegments, segment);
  for (int i = 0; i < kCircles; ++i)
    circle(static_cast<Integer>(100 + i % 440), Integer{240}, static_cast<std::uint16_t>(10 + i % 200));
}

void BM_LongDrawingWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("no X server: DISPLAY is not set");
    return;
  }
  drawing::OpenGraphics();
  for (auto _ : state) {
    LongDrawing([](Integer x1, Integer y1, Integer x2, Integer y2) { drawing::DrawSegment(x1, y1, x2, y2); },
                [](Integer x, Integer y, std::uint16_t r) { drawing::DrawCircle(x, y, r); });
  }
  drawing::CloseGraphics();
  state.SetItemsProcessed(state.iterations() * (kSegments + kCircles));
}

void BM_LongDrawingRaster(benchmark::State& state) {
  Raster raster;
  for (auto _ : state) {
    LongDrawing([&](Integer x1, Integer y1, Integer x2, Integer y2) { raster.DrawSegment(x1, y1, x2, y2); },
                [&](Integer x, Integer y, std::uint16_t r) { raster.DrawCircle(x, y, r); });
    benchmark::DoNotOptimize(raster.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * (kSegments + kCircles));
}

BENCHMARK(BM_RasterSegments);
BENCHMARK(BM_SegmentVisiblePart);
BENCHMARK(BM_SegmentWholeRange);
BENCHMARK(BM_SegmentFarOutside);
BENCHMARK(BM_RasterCircles)->Arg(10)->Arg(100)->Arg(239);
BENCHMARK(BM_CircleRadius65535);
BENCHMARK(BM_LongDrawingWindow)->Unit(benchmark::kMillisecond)->MinTime(bench::MinTime(2.0))->UseRealTime();
BENCHMARK(BM_LongDrawingRaster)->Unit(benchmark::kMillisecond)->MinTime(bench::MinTime(2.0))->UseRealTime();

}  // namespace

// The window's share of a long drawing under 10%: at most 1.11 times the
// raster alone.
RECURSIONS_BENCH_MAIN({{"BM_SegmentWholeRange", "BM_SegmentVisiblePart", 1.5},
                       {"BM_LongDrawingWindow", "BM_LongDrawingRaster", 1.11}});
