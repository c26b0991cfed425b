// squares: the 400 x 400 square at the top left of the screen, inside it the
// square of its side midpoints, inside that the midpoint square of that one,
// and so on, as many figures as asked for.
#include <array>

#include "console/console.hpp"
#include "console/recursive.hpp"
#include "drawing/drawing.hpp"

using namespace console;
using namespace drawing;

namespace {

Integer Levels = 0;
// The corners of the first figure, clockwise from the top left.
std::array<Integer, 4> CornerX{};
std::array<Integer, 4> CornerY{};

NestingLimit SquareNesting{396};

// The midpoint of two corner coordinates; an odd sum loses its half.
Integer Middle(Integer a, Integer b) { return Trunc(Add(a, b) / 2.0); }

constexpr Recursive<void(Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer, Integer)> NestSquares{
    {"NestSquares", "x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4", "level"},
    SquareNesting,
    [](Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4, Integer y4, Integer level) {
      if (level <= 0) return;
      DrawSegment(x1, y1, x2, y2);
      DrawSegment(x2, y2, x3, y3);
      DrawSegment(x3, y3, x4, y4);
      DrawSegment(x4, y4, x1, y1);
      NestSquares(Middle(x1, x2), Middle(y1, y2), Middle(x2, x3), Middle(y2, y3), Middle(x3, x4), Middle(y3, y4),
                  Middle(x4, x1), Middle(y4, y1), Sub(level, 1));
    }};

}  // namespace

int main() {
  Levels = AskNumber("Введите количество уровней: "_cp866);
  CornerX = {0, 400, 400, 0};
  CornerY = {0, 0, 400, 400};
  ExpectDrawing(Levels, 4, 1);
  OpenGraphics();
  NestSquares(CornerX[0], CornerY[0], CornerX[1], CornerY[1], CornerX[2], CornerY[2], CornerX[3], CornerY[3], Levels);
  WaitForEnter();
  CloseGraphics();
}
