// circles: a circle around (300, 200), four smaller circles around it (below,
// left, above and right of it), four still smaller ones around each of those,
// and so on for the chosen number of levels, drawn depth first.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "console/console.hpp"
#include "console/recursive.hpp"
#include "drawing/drawing.hpp"

using namespace console;
using namespace drawing;

namespace {

Integer Levels = 0;
Integer FirstRadius = 0;
// A child's radius is Trunc(r * RadiusFactor); the children lie
// Trunc(r * DistanceFactor) from their parent's centre.
double RadiusFactor = 0.0;
double DistanceFactor = 0.0;
// Child i (1 to 4) lies in the direction of the angle i * pi / 2 from its
// parent's centre: below, left, above, right. Its cosine and sine.
double ChildCos[5] = {};
double ChildSin[5] = {};

NestingLimit ClusterNesting{793};

constexpr Recursive<void(Integer, Integer, Integer, Integer)> DrawCluster{
    {"DrawCluster", "x", "y", "r", "level"}, ClusterNesting, [](Integer x, Integer y, Integer r, Integer level) {
      if (level <= 0) return;
      DrawCircle(x, y, static_cast<std::uint16_t>(r));
      const Integer d = Trunc(r * DistanceFactor);
      const Integer child_r = Trunc(r * RadiusFactor);
      for (int i = 1; i <= 4; ++i) {
        const Integer cx = Trunc(x + d * ChildCos[i]);
        const Integer cy = Trunc(y + d * ChildSin[i]);
        DrawCluster(cx, cy, child_r, Sub(level, 1));
      }
    }};

}  // namespace

int main() {
  Levels = AskNumber("Введите количество уровней: "_cp866);
  FirstRadius = AskNumber("Введите радиус первой окружности: "_cp866);
  RadiusFactor = 0.3;
  DistanceFactor = 2.0;
  for (int i = 1; i <= 4; ++i) {
    const double t = i * (std::numbers::pi / 2.0);
    ChildCos[i] = std::cos(t);
    ChildSin[i] = std::sin(t);
  }
  ExpectDrawing(Levels, 1, 4);
  OpenGraphics();
  DrawCluster(300, 200, FirstRadius, Levels);
  WaitForEnter();
  CloseGraphics();
}
