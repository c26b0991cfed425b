// polygons on the recording surface: the dialogue, the polygons it draws and
// their order, the nesting limit, and the vertex counts its lists cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/process.hpp"
#include "support/trace.hpp"

namespace {

using support::TraceCall;

struct Drawn {
  support::RunResult run;
  std::vector<TraceCall> calls;
};

Drawn DrawPolygons(const std::string& levels, const std::string& vertices,
                   std::vector<std::pair<std::string, std::string>> env = {}) {
  const support::TempFile trace_file("polygons.trace");
  const std::string& trace = trace_file.Path();
  support::RunOptions options;
  options.input = levels + "\n" + vertices + "\n\n";
  options.env = std::move(env);
  options.env.emplace_back("DRAWING_TRACE", trace);
  Drawn drawn;
  drawn.run = support::Run(support::TestToolPath("polygons_traced"), options);
  drawn.calls = support::ReadTrace(trace);
  return drawn;
}

using Polygon = std::vector<std::pair<int, int>>;

// The calls that draw the outline of a polygon: from its last vertex round
// through all of them.
std::vector<TraceCall> Outline(const Polygon& polygon) {
  std::vector<TraceCall> calls = {TraceCall::Move(polygon.back().first, polygon.back().second)};
  for (const auto& [x, y] : polygon) calls.push_back(TraceCall::DrawTo(x, y));
  return calls;
}

std::vector<TraceCall> Drawing(const std::vector<Polygon>& polygons, bool closed = true) {
  std::vector<TraceCall> calls = {TraceCall::Open()};
  for (const Polygon& p : polygons) {
    const std::vector<TraceCall> outline = Outline(p);
    calls.insert(calls.end(), outline.begin(), outline.end());
  }
  if (closed) calls.push_back(TraceCall::Close());
  return calls;
}

TEST(PolygonsTrace, AsksForLevelsThenVertices) {
  const Drawn drawn = DrawPolygons("1", "4");
  EXPECT_EQ(drawn.run.exit_code, 0);
  EXPECT_EQ(drawn.run.out, "Введите количество уровней: 1\r\nКоличество вершин: 4\r\n\r\n");
}

struct NestCase {
  std::string name;
  std::string levels;
  std::string vertices;
  std::vector<Polygon> polygons;
};

void PrintTo(const NestCase& c, std::ostream* os) { *os << "levels " << c.levels << ", vertices " << c.vertices; }

class PolygonsNest : public testing::TestWithParam<NestCase> {};

TEST_P(PolygonsNest, DrawsEachMidpointPolygonInsideThePrevious) {
  const Drawn drawn = DrawPolygons(GetParam().levels, GetParam().vertices);
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  EXPECT_EQ(drawn.calls, Drawing(GetParam().polygons));
}

// In double arithmetic the cosine of 0 and the sine of a quarter turn are
// exactly 1, so the first vertex lies at (420, 200) and the square's lowest
// at (320, 300), as in exact arithmetic.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonsNest,
    testing::Values(
        NestCase{"Square",
                 "3",
                 "4",
                 {{{420, 200}, {320, 300}, {220, 200}, {320, 100}},
                  {{370, 250}, {270, 250}, {270, 150}, {370, 150}},
                  {{320, 250}, {270, 200}, {320, 150}, {370, 200}}}},
        // Midpoints truncate: (270 + 320) / 2 is 295, (250 + 150) / 2 is 200.
        NestCase{"SquareFourLevels",
                 "4",
                 "4",
                 {{{420, 200}, {320, 300}, {220, 200}, {320, 100}},
                  {{370, 250}, {270, 250}, {270, 150}, {370, 150}},
                  {{320, 250}, {270, 200}, {320, 150}, {370, 200}},
                  {{295, 225}, {295, 175}, {345, 175}, {345, 225}}}},
        NestCase{"Pentagon", "1", "5", {{{420, 200}, {350, 295}, {239, 258}, {239, 141}, {350, 104}}}},
        // A single vertex: a dot, the same at every level.
        NestCase{"OneVertex", "3", "1", {{{420, 200}}, {{420, 200}}, {{420, 200}}}},
        // Two vertices: the line there and back, then a dot where both
        // midpoints fall.
        NestCase{
            "TwoVertices", "3", "2", {{{420, 200}, {220, 200}}, {{320, 200}, {320, 200}}, {{320, 200}, {320, 200}}}},
        // The cosine of two thirds of a turn comes out a little below -1/2:
        // vertex 3 lies at x = 269, not 270.
        NestCase{"Triangle", "2", "3", {{{420, 200}, {270, 286}, {269, 113}}, {{345, 243}, {269, 199}, {344, 156}}}},
        NestCase{"NoLevels", "0", "4", {}}, NestCase{"NegativeLevels", "-5", "6", {}},
        NestCase{"FewestLevels", "-32768", "4", {}}),
    [](const testing::TestParamInfo<NestCase>& test) { return test.param.name; });

TEST(PolygonsTrace, ThirtyVerticesFillTheLists) {
  const Drawn drawn = DrawPolygons("2", "30");
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  ASSERT_EQ(drawn.calls.size(), 1 + 2 * 31 + 1u);
  EXPECT_EQ(drawn.calls[1], TraceCall::Move(417, 179));  // vertex 30, a thirtieth of a turn above vertex 1
  EXPECT_EQ(drawn.calls[2], TraceCall::DrawTo(420, 200));
  EXPECT_EQ(support::CountCalls(drawn.calls, TraceCall::Kind::kDrawTo), 60u);
}

// 60 polygons take 61 nested calls, the last of them drawing nothing.
TEST(PolygonsTrace, SixtyLevelsComplete) {
  const Drawn drawn = DrawPolygons("60", "4");
  EXPECT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  EXPECT_EQ(support::CountCalls(drawn.calls, TraceCall::Kind::kMove), 60u);
  EXPECT_EQ(drawn.calls.back(), TraceCall::Close());
}

class PolygonsNesting : public testing::TestWithParam<std::string> {};

// The 62nd nested call (level L - 61) stops the run before it does anything:
// 61 polygons on the screen, which is still open when the report is written.
TEST_P(PolygonsNesting, StopsWithError202After61Polygons) {
  const Drawn drawn = DrawPolygons(GetParam(), "4");
  EXPECT_EQ(drawn.run.exit_code, 202);
  EXPECT_NE(drawn.run.out.find("Количество вершин: 4\r\nRuntime error 202 at "), std::string::npos) << drawn.run.out;
  EXPECT_EQ(support::CountCalls(drawn.calls, TraceCall::Kind::kMove), 61u);
  EXPECT_EQ(support::CountCalls(drawn.calls, TraceCall::Kind::kClose), 0u);
  EXPECT_EQ(drawn.calls.size(), 1 + 61 * 5u);
}

INSTANTIATE_TEST_SUITE_P(Levels, PolygonsNesting, testing::Values("61", "62", "100", "32767"));

struct RangeCase {
  std::string name;
  std::string levels;
  std::string vertices;
  std::vector<TraceCall> calls;  // what is drawn before the stop
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << "levels " << c.levels << ", vertices " << c.vertices; }

class PolygonsRange : public testing::TestWithParam<RangeCase> {};

// A list holds 30 vertices: more stop the run while the first polygon is
// computed, before the screen opens; fewer than 1 stop it at the first
// outline, which begins at vertex N.
TEST_P(PolygonsRange, StopsWithError201AtTheFirstVertexOutsideTheLists) {
  const Drawn drawn = DrawPolygons(GetParam().levels, GetParam().vertices);
  EXPECT_EQ(drawn.run.exit_code, 201);
  EXPECT_NE(drawn.run.out.find("Количество вершин: " + GetParam().vertices + "\r\nRuntime error 201 at "),
            std::string::npos)
      << drawn.run.out;
  EXPECT_EQ(drawn.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonsRange,
                         testing::Values(RangeCase{"ThirtyOne", "3", "31", {}},
                                         RangeCase{"ThirtyOneNoLevels", "0", "31", {}},
                                         RangeCase{"Largest", "1", "32767", {}},
                                         RangeCase{"Zero", "3", "0", {TraceCall::Open()}},
                                         RangeCase{"Negative", "1", "-4", {TraceCall::Open()}},
                                         RangeCase{"Smallest", "2", "-32768", {TraceCall::Open()}}),
                         [](const testing::TestParamInfo<RangeCase>& test) { return test.param.name; });

TEST(PolygonsTrace, NoVerticesAndNoLevelsEndsNormally) {
  const Drawn drawn = DrawPolygons("0", "0");
  EXPECT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  EXPECT_EQ(drawn.calls, (std::vector<TraceCall>{TraceCall::Open(), TraceCall::Close()}));
}

// With no screen to open, the first outline's MovePen stops the run; with
// nothing to draw the run ends as usual.
TEST(PolygonsTrace, FailedOpeningStopsAtTheFirstOutline) {
  const Drawn drawn = DrawPolygons("3", "4", {{"DRAWING_TRACE_OPEN", "fail"}});
  EXPECT_EQ(drawn.run.exit_code, 1);
  EXPECT_EQ(drawn.run.out,
            "Введите количество уровней: 3\r\nКоличество вершин: 4\r\n"
            "BGI Error: Graphics not initialized (use InitGraph)\r\n");
  EXPECT_EQ(drawn.calls, (std::vector<TraceCall>{TraceCall::Open(), TraceCall::Move(320, 100)}));

  const Drawn nothing = DrawPolygons("0", "4", {{"DRAWING_TRACE_OPEN", "fail"}});
  EXPECT_EQ(nothing.run.exit_code, 0);
  EXPECT_EQ(nothing.calls, (std::vector<TraceCall>{TraceCall::Open(), TraceCall::Close()}));
}

TEST(PolygonsTrace, ANumberThatIsNoNumberStopsTheDialogue) {
  const Drawn drawn = DrawPolygons("3", "x");
  EXPECT_EQ(drawn.run.exit_code, 106);
  EXPECT_TRUE(drawn.calls.empty());
}

}  // namespace
