// branches: a star of N branches around (320, 200); from the end of every
// branch grows a star of N shorter branches, over five depths with the
// branch lengths 100, 25, 6, 1 and 0, drawn depth first.
#include <cmath>
#include <numbers>
#include <vector>

#include "console/console.hpp"
#include "console/recursive.hpp"
#include "drawing/drawing.hpp"

using namespace console;
using namespace drawing;

namespace {

Integer BranchCount = 0;
Integer CentreX = 0;
Integer CentreY = 0;
// The length of the branches drawn from a node of each depth, 1 to 5.
Integer BranchLength[6] = {};
// Branch i of every node (1 to N) points in the direction of the angle
// (2 pi / N) * (i - 1): its cosine and sine.
std::vector<double> BranchCos;
std::vector<double> BranchSin;

// Six nested calls at most, far from the stack's end.
NestingLimit BranchNesting{NestingLimit::kNeverReached};

constexpr Recursive<void(Integer, Integer, Integer)> DrawBranches{
    {"DrawBranches", "x", "y", "depth"}, BranchNesting, [](Integer x, Integer y, Integer depth) {
      if (depth <= 0) return;
      const double length = BranchLength[depth];
      for (int i = 1; i <= BranchCount; ++i) {
        const Integer nx = Trunc(x + length * BranchCos[static_cast<std::size_t>(i)]);
        const Integer ny = Trunc(y + length * BranchSin[static_cast<std::size_t>(i)]);
        DrawSegment(x, y, nx, ny);
        DrawBranches(nx, ny, Sub(depth, 1));
      }
    }};

}  // namespace

int main() {
  // The prompt ends in the colon: the number is typed right after it.
  BranchCount = AskNumber("Введите количество ветвей (3..14):"_cp866);
  CentreX = 320;
  CentreY = 200;
  BranchLength[5] = 100;
  for (int k = 4; k >= 1; --k) BranchLength[k] = Trunc(BranchLength[k + 1] / 4.0);
  BranchCos.assign(BranchCount > 0 ? static_cast<std::size_t>(BranchCount) + 1 : 0, 0.0);
  BranchSin.assign(BranchCos.size(), 0.0);
  for (int i = 1; i <= BranchCount; ++i) {
    const double a = (2.0 * std::numbers::pi / BranchCount) * (i - 1);
    BranchCos[static_cast<std::size_t>(i)] = std::cos(a);
    BranchSin[static_cast<std::size_t>(i)] = std::sin(a);
  }
  ExpectDrawing(5, BranchCount, BranchCount);
  OpenGraphics();
  DrawBranches(CentreX, CentreY, 5);
  WaitForEnter();
  CloseGraphics();
}
