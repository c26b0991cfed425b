// squares on the recording surface: the figures it draws, in order, and where
// its nesting stops it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figure_trace.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"

namespace {

using figures_test::NameOf;

struct Point {
  int x;
  int y;
};

// The corners of figures 1 to 21, corner 1 to corner 4; every later figure has
// all four corners at (197, 197).
constexpr Point kFigures[21][4] = {
    {{0, 0}, {400, 0}, {400, 400}, {0, 400}},         {{200, 0}, {400, 200}, {200, 400}, {0, 200}},
    {{300, 100}, {300, 300}, {100, 300}, {100, 100}}, {{300, 200}, {200, 300}, {100, 200}, {200, 100}},
    {{250, 250}, {150, 250}, {150, 150}, {250, 150}}, {{200, 250}, {150, 200}, {200, 150}, {250, 200}},
    {{175, 225}, {175, 175}, {225, 175}, {225, 225}}, {{175, 200}, {200, 175}, {225, 200}, {200, 225}},
    {{187, 187}, {212, 187}, {212, 212}, {187, 212}}, {{199, 187}, {212, 199}, {199, 212}, {187, 199}},
    {{205, 193}, {205, 205}, {193, 205}, {193, 193}}, {{205, 199}, {199, 205}, {193, 199}, {199, 193}},
    {{202, 202}, {196, 202}, {196, 196}, {202, 196}}, {{199, 202}, {196, 199}, {199, 196}, {202, 199}},
    {{197, 200}, {197, 197}, {200, 197}, {200, 200}}, {{197, 198}, {198, 197}, {200, 198}, {198, 200}},
    {{197, 197}, {199, 197}, {199, 199}, {197, 199}}, {{198, 197}, {199, 198}, {198, 199}, {197, 198}},
    {{198, 197}, {198, 198}, {197, 198}, {197, 197}}, {{198, 197}, {197, 198}, {197, 197}, {197, 197}},
    {{197, 197}, {197, 197}, {197, 197}, {197, 197}},
};

Point Corner(int figure, int corner) { return figure <= 21 ? kFigures[figure - 1][corner] : Point{197, 197}; }

using Drawn = figures_test::TracedRun;

Drawn DrawSquares(const std::string& levels) { return figures_test::RunTraced("squares", levels); }

// The sides of figures 1 to `figures`, as the segments they are drawn with.
std::vector<support::TraceCall> Outlines(int figures) {
  std::vector<support::TraceCall> sides;
  for (int f = 1; f <= figures; ++f) {
    for (int c = 0; c < 4; ++c) {
      const Point a = Corner(f, c);
      const Point b = Corner(f, (c + 1) % 4);
      sides.push_back(support::TraceCall::Segment(a.x, a.y, b.x, b.y));
    }
  }
  return sides;
}

TEST(SquaresTrace, PromptsForTheLevels) {
  const Drawn drawn = DrawSquares("1");
  EXPECT_EQ(drawn.run.exit_code, 0);
  EXPECT_EQ(drawn.run.out.rfind("Введите количество уровней: 1\r\n", 0), 0u) << drawn.run.out;
}

struct FiguresCase {
  std::string typed;
  int figures;
};
void PrintTo(const FiguresCase& c, std::ostream* os) { *os << "typed " << c.typed; }

class SquaresFigures : public testing::TestWithParam<FiguresCase> {};

// Each figure's outline runs from corner 1 around to corner 1 again, the
// figures outermost first, between the opening and the closing of the screen.
TEST_P(SquaresFigures, DrawsTheMidpointFiguresInOrder) {
  const Drawn drawn = DrawSquares(GetParam().typed);
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  std::vector<support::TraceCall> expected = {support::TraceCall::Open()};
  for (const auto& side : Outlines(GetParam().figures)) expected.push_back(side);
  expected.push_back(support::TraceCall::Close());
  EXPECT_EQ(drawn.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, SquaresFigures,
                         testing::Values(FiguresCase{"0", 0}, FiguresCase{"-7", 0}, FiguresCase{"$8000", 0},
                                         FiguresCase{"1", 1}, FiguresCase{"9", 9}, FiguresCase{"25", 25},
                                         FiguresCase{"395", 395}),
                         [](const auto& param_info) { return NameOf(param_info.param.typed); });

class SquaresNesting : public testing::TestWithParam<std::string> {};

// The 397th nested call stops the run after 396 figures, with the screen
// still open.
TEST_P(SquaresNesting, StopsWithError202After396Figures) {
  const Drawn drawn = DrawSquares(GetParam());
  EXPECT_EQ(drawn.run.exit_code, 202);
  EXPECT_NE(drawn.run.out.find("Runtime error 202 at "), std::string::npos) << drawn.run.out;
  std::vector<support::TraceCall> expected = {support::TraceCall::Open()};
  for (const auto& side : Outlines(396)) expected.push_back(side);
  EXPECT_EQ(drawn.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, SquaresNesting, testing::Values("396", "397", "32767"),
                         [](const auto& param_info) { return NameOf(param_info.param); });

}  // namespace
