// circles on the recording surface: how many circles it draws, their order,
// the radii it hands on, and where its nesting stops it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "figures/figure_trace.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"

namespace {

using figures_test::NameOf;

struct Circle {
  int x;
  int y;
  int r;  // as the drawing surface receives it, 0 to 65535
};

struct Drawn {
  support::RunResult run;
  std::vector<support::TraceCall> calls;
  std::vector<Circle> circles;
};

// `typed`: the lines of the dialogue; a final Enter is added.
Drawn DrawCircles(const std::string& typed) {
  Drawn drawn;
  auto [run, calls] = figures_test::RunTraced("circles", typed);
  drawn.run = std::move(run);
  drawn.calls = std::move(calls);
  drawn.circles =
      figures_test::CallsOf<Circle>(drawn.calls, support::TraceCall::Kind::kCircle, [](const support::TraceCall& call) {
        return Circle{call.x1, call.y1, call.r};
      });
  return drawn;
}

bool operator==(const Circle& a, const Circle& b) { return a.x == b.x && a.y == b.y && a.r == b.r; }
void PrintTo(const Circle& c, std::ostream* os) { *os << "(" << c.x << ", " << c.y << ", r " << c.r << ")"; }

TEST(CirclesTrace, AsksForLevelsThenRadius) {
  const Drawn drawn = DrawCircles("1\n40");
  EXPECT_EQ(drawn.run.exit_code, 0);
  EXPECT_EQ(drawn.run.out.rfind("Введите количество уровней: 1\r\nВведите радиус первой окружности: 40\r\n", 0), 0u)
      << drawn.run.out;
  EXPECT_EQ(drawn.circles, (std::vector<Circle>{{300, 200, 40}}));
}

struct CountCase {
  std::string levels;
  std::size_t circles;  // (4^L - 1) / 3
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << "typed " << c.levels; }

class CirclesCount : public testing::TestWithParam<CountCase> {};

TEST_P(CirclesCount, DrawsAllGenerationsBetweenOpeningAndClosing) {
  const Drawn drawn = DrawCircles(GetParam().levels + "\n50");
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  EXPECT_EQ(drawn.circles.size(), GetParam().circles);
  ASSERT_EQ(drawn.calls.size(), GetParam().circles + 2);
  EXPECT_EQ(drawn.calls.front(), support::TraceCall::Open());
  EXPECT_EQ(drawn.calls.back(), support::TraceCall::Close());
}

INSTANTIATE_TEST_SUITE_P(Levels, CirclesCount,
                         testing::Values(CountCase{"-3", 0}, CountCase{"0", 0}, CountCase{"1", 1}, CountCase{"2", 5},
                                         CountCase{"3", 21}, CountCase{"5", 341}, CountCase{"8", 21845}),
                         [](const auto& param_info) { return NameOf(param_info.param.levels); });

struct OrderCase {
  std::string name;
  std::string levels;
  std::string radius;
  std::vector<Circle> circles;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << "typed " << c.levels << ", " << c.radius; }

class CirclesOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(CirclesOrder, DrawsEachClusterWholeBeforeTheNext) {
  const Drawn drawn = DrawCircles(GetParam().levels + "\n" + GetParam().radius);
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  EXPECT_EQ(drawn.circles, GetParam().circles);
}

// In double arithmetic the sine of a full turn is a little below zero, so a
// right-hand child whose offset is large enough lands one row above its
// parent's centre: (400, 199) for R = 50, and (330, 99) below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CirclesOrder,
    testing::Values(
        // Below, left, above, right, each followed by its own four children.
        OrderCase{"ThreeLevelsRadius50", "3", "50", {{300, 200, 50}, {300, 300, 15}, {300, 330, 4},  {270, 300, 4},
                                                     {300, 270, 4},  {330, 300, 4},  {200, 200, 15}, {200, 230, 4},
                                                     {170, 200, 4},  {200, 170, 4},  {230, 200, 4},  {300, 100, 15},
                                                     {300, 130, 4},  {270, 100, 4},  {300, 70, 4},   {330, 99, 4},
                                                     {400, 199, 15}, {400, 229, 4},  {370, 199, 4},  {400, 169, 4},
                                                     {430, 199, 4}}},
        // Radius 0 at distance 6, then every grandchild on its parent's centre.
        OrderCase{"Radius3", "3", "3", {{300, 200, 3}, {300, 206, 0}, {300, 206, 0}, {300, 206, 0}, {300, 206, 0},
                                        {300, 206, 0}, {294, 200, 0}, {294, 200, 0}, {294, 200, 0}, {294, 200, 0},
                                        {294, 200, 0}, {300, 194, 0}, {300, 194, 0}, {300, 194, 0}, {300, 194, 0},
                                        {300, 194, 0}, {306, 200, 0}, {306, 200, 0}, {306, 200, 0}, {306, 200, 0},
                                        {306, 200, 0}}},
        // A negative radius arrives as r + 65536 and mirrors the children:
        // above, right, below, left.
        OrderCase{
            "NegativeRadius", "3", "-50", {{300, 200, 65486}, {300, 100, 65521}, {300, 70, 65532},  {330, 100, 65532},
                                           {300, 130, 65532}, {270, 100, 65532}, {400, 200, 65521}, {400, 170, 65532},
                                           {430, 200, 65532}, {400, 230, 65532}, {370, 200, 65532}, {300, 300, 65521},
                                           {300, 270, 65532}, {330, 300, 65532}, {300, 330, 65532}, {270, 300, 65532},
                                           {200, 200, 65521}, {200, 170, 65532}, {230, 200, 65532}, {200, 230, 65532},
                                           {170, 200, 65532}}},
        // From 16384 on the distance 2R wraps below zero: mirrored children
        // with positive radii, their coordinates wrapped to 16 bits too.
        OrderCase{
            "Radius16384",
            "2",
            "16384",
            {{300, 200, 16384}, {299, -32568, 4915}, {-32468, 199, 4915}, {300, -32568, 4915}, {-32468, 200, 4915}}},
        OrderCase{
            "Radius20000",
            "2",
            "20000",
            {{300, 200, 20000}, {299, -25336, 6000}, {25836, 199, 6000}, {300, 25736, 6000}, {-25236, 200, 6000}}},
        OrderCase{"Radius32767",
                  "2",
                  "32767",
                  {{300, 200, 32767}, {300, 198, 9830}, {302, 200, 9830}, {300, 202, 9830}, {298, 200, 9830}}}),
    [](const testing::TestParamInfo<OrderCase>& param_info) { return param_info.param.name; });

class CirclesNesting : public testing::TestWithParam<std::string> {};

// The first descent, downward, reaches the 794th nested call, which stops the
// run after 793 circles with the screen still open.
TEST_P(CirclesNesting, StopsWithError202After793Circles) {
  const Drawn drawn = DrawCircles(GetParam() + "\n50");
  EXPECT_EQ(drawn.run.exit_code, 202);
  EXPECT_NE(drawn.run.out.find("Runtime error 202 at "), std::string::npos) << drawn.run.out;
  ASSERT_EQ(drawn.circles.size(), 793u);
  ASSERT_EQ(drawn.calls.size(), 794u);  // the opening and the circles, no closing
  EXPECT_EQ(drawn.calls.front(), support::TraceCall::Open());
  // Each circle is its parent's first child, below it: 200 + 100 + 30 + 8 + 2.
  EXPECT_EQ(drawn.circles[4], (Circle{300, 340, 0}));
  EXPECT_EQ(drawn.circles.back(), (Circle{300, 340, 0}));
}

INSTANTIATE_TEST_SUITE_P(Levels, CirclesNesting, testing::Values("793", "1000", "32767"),
                         [](const auto& param_info) { return NameOf(param_info.param); });

}  // namespace
