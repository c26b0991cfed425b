// polygons: a regular polygon around (320, 200), inside it the polygon of its
// side midpoints, inside that the midpoint polygon of that one, and so on,
// as many polygons as asked for.
#include <array>
#include <cmath>
#include <numbers>
#include <source_location>

#include "console/console.hpp"
#include "console/recursive.hpp"
#include "drawing/drawing.hpp"

using namespace console;
using namespace drawing;

namespace {

// Vertex i of a polygon is (xs[i], ys[i]), for i from 1 to the vertex count;
// a list holds at most 30. An index outside 1 to 30 ends the run with a
// range check error.
struct VertexList : std::array<Integer, 30> {};

Integer& At(VertexList& list, int i, std::source_location where = std::source_location::current()) {
  if (i < 1 || i > 30) AbortRun(kRangeCheck, where);
  return list[static_cast<std::size_t>(i - 1)];
}

Integer Levels = 0;
Integer VertexCount = 0;
VertexList FirstX{};
VertexList FirstY{};

// A list is shown by its vertex count and first entry.
recursion::Value Reported(const VertexList& list) { return recursion::Reported(ShortList{list.data(), VertexCount}); }

NestingLimit PolygonNesting{61};

// Each call has its own copies of the lists.
constexpr Recursive<void(VertexList, VertexList, Integer)> NestPolygons{
    {"NestPolygons", "xs", "ys", "level"}, PolygonNesting, [](VertexList xs, VertexList ys, Integer level) {
      const int n = VertexCount;
      if (level <= 0) return;
      MovePen(At(xs, n), At(ys, n));
      for (int i = 1; i <= n; ++i) DrawTo(At(xs, i), At(ys, i));
      VertexList nx{};
      VertexList ny{};
      // Midpoint i lies on the side from vertex i to vertex i + 1; an odd
      // sum loses its half.
      for (int i = 1; i <= n - 1; ++i) {
        At(nx, i) = Trunc(Add(At(xs, i + 1), At(xs, i)) / 2.0);
        At(ny, i) = Trunc(Add(At(ys, i + 1), At(ys, i)) / 2.0);
      }
      At(nx, n) = Trunc(Add(At(xs, n), At(xs, 1)) / 2.0);
      At(ny, n) = Trunc(Add(At(ys, n), At(ys, 1)) / 2.0);
      NestPolygons(nx, ny, Sub(level, 1));
    }};

}  // namespace

int main() {
  Levels = AskNumber("Введите количество уровней: "_cp866);
  VertexCount = AskNumber("Количество вершин: "_cp866);
  // Vertex 1 straight to the right of the centre, the others following
  // clockwise on the screen.
  for (int i = 1; i <= VertexCount; ++i) {
    const double a = (2.0 * std::numbers::pi / VertexCount) * (i - 1);
    At(FirstX, i) = Trunc(std::cos(a) * 100 + 320);
    At(FirstY, i) = Trunc(std::sin(a) * 100 + 200);
  }
  ExpectDrawing(Levels, VertexCount, 1);
  OpenGraphics();
  NestPolygons(FirstX, FirstY, Levels);
  WaitForEnter();
  CloseGraphics();
}
