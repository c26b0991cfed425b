// branches on the recording surface: how many segments the star has, the
// order they are drawn in, and where its branches end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figure_trace.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"

namespace {

using figures_test::NameOf;

struct Segment {
  int x1;
  int y1;
  int x2;
  int y2;
};
bool operator==(const Segment& a, const Segment& b) {
  return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
void PrintTo(const Segment& s, std::ostream* os) {
  *os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

struct Drawn {
  support::RunResult run;
  std::vector<support::TraceCall> calls;
  std::vector<Segment> segments;
};

Drawn DrawBranches(const std::string& count) {
  Drawn drawn;
  auto [run, calls] = figures_test::RunTraced("branches", count);
  drawn.run = std::move(run);
  drawn.calls = std::move(calls);
  // Reads drawn.calls, because the move above has taken the content out of calls. The tests below
  // index into the result, so it must keep the order of drawing.
  drawn.segments = figures_test::CallsOf<Segment>(drawn.calls, support::TraceCall::Kind::kSegment,
                                                  [](const support::TraceCall& call) {
                                                    return Segment{call.x1, call.y1, call.x2, call.y2};
                                                  });
  return drawn;
}

TEST(BranchesTrace, TheCountIsTypedRightAfterTheColon) {
  const Drawn drawn = DrawBranches("5");
  EXPECT_EQ(drawn.run.exit_code, 0);
  // rfind with position 0 can match only at the very start, so this checks a prefix and leaves the
  // rest of the output open.
  EXPECT_EQ(drawn.run.out.rfind("Введите количество ветвей (3..14):5\r\n", 0), 0u) << drawn.run.out;
}

// The sum holds from 1 upwards: 3 gives 3 + 9 + 27 + 81 + 243 = 363. For 0 and -5 no segment is
// drawn, yet the screen is still opened and closed.
struct CountCase {
  std::string typed;
  std::size_t segments;  // N + N^2 + N^3 + N^4 + N^5
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << "typed " << c.typed; }

class BranchesCount : public testing::TestWithParam<CountCase> {};

// Every end lies within the centre plus or minus 100 + 25 + 6 + 1.
TEST_P(BranchesCount, DrawsFiveDepthsOfBranchesInsideTheStarsBox) {
  const Drawn drawn = DrawBranches(GetParam().typed);
  ASSERT_EQ(drawn.run.exit_code, 0) << drawn.run.out;
  ASSERT_EQ(drawn.segments.size(), GetParam().segments);
  // The two extra calls are the opening and the closing. A mismatch ends the test here, so front
  // and back below never read an empty list.
  ASSERT_EQ(drawn.calls.size(), GetParam().segments + 2);
  EXPECT_EQ(drawn.calls.front(), support::TraceCall::Open());
  EXPECT_EQ(drawn.calls.back(), support::TraceCall::Close());
  for (const Segment& s : drawn.segments) {
    // The box is 320 and 200 plus or minus 132. ASSERT stops at the first stray end; for 14 the
    // loop covers 579194 segments and could otherwise report as many failures.
    ASSERT_TRUE(s.x1 >= 188 && s.x2 >= 188 && s.x1 <= 452 && s.x2 <= 452) << testing::PrintToString(s);
    ASSERT_TRUE(s.y1 >= 68 && s.y2 >= 68 && s.y1 <= 332 && s.y2 <= 332) << testing::PrintToString(s);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, BranchesCount,
                         testing::Values(CountCase{"-5", 0}, CountCase{"0", 0}, CountCase{"1", 5}, CountCase{"2", 62},
                                         CountCase{"3", 363}, CountCase{"4", 1364}, CountCase{"7", 19607},
                                         CountCase{"14", 579194}),
                         [](const auto& param_info) { return NameOf(param_info.param.typed); });

TEST(BranchesTrace, OneBranchIsARowOfFiveToTheRight) {
  const Drawn drawn = DrawBranches("1");
  ASSERT_EQ(drawn.run.exit_code, 0);
  // Each length is a quarter of the one before with the fraction dropped: 100, 25, 6, 1 and 0. The
  // fifth segment has no length left but is still drawn and counted.
  EXPECT_EQ(drawn.segments, (std::vector<Segment>{{320, 200, 420, 200},
                                                  {420, 200, 445, 200},
                                                  {445, 200, 451, 200},
                                                  {451, 200, 452, 200},
                                                  {452, 200, 452, 200}}));
}

// Depth first: the whole star grown at the end of the centre's first branch
// comes before its second branch.
TEST(BranchesTrace, TwoBranchesDrawTheRightStarBeforeTheLeftBranch) {
  const Drawn drawn = DrawBranches("2");
  ASSERT_EQ(drawn.segments.size(), 62u);
  EXPECT_EQ(drawn.segments[0], (Segment{320, 200, 420, 200}));
  // The first branch has index 0 and the star at its end takes 2 + 4 + 8 + 16 = 30 more, so the
  // second branch has index 31.
  EXPECT_EQ(drawn.segments[31], (Segment{320, 200, 220, 200}));
  for (std::size_t i = 1; i < 31; ++i) {
    // The star grown at column 420 reaches 25 + 6 + 1 = 32 columns back, to 388; the one at 220
    // reaches right to 252.
    EXPECT_GE(std::min(drawn.segments[i].x1, drawn.segments[i].x2), 388) << i;
  }
  for (std::size_t i = 32; i < 62; ++i) {
    EXPECT_LE(std::max(drawn.segments[i].x1, drawn.segments[i].x2), 252) << i;
  }
}

struct CentreCase {
  std::string typed;
  std::vector<Segment> branches;  // the centre's branches, clockwise from the right
};
void PrintTo(const CentreCase& c, std::ostream* os) { *os << "typed " << c.typed; }

class BranchesCentre : public testing::TestWithParam<CentreCase> {};

// Branch i of the centre is followed by the N + N^2 + N^3 + N^4 segments of
// the star grown at its end.
TEST_P(BranchesCentre, TheCentresBranchesTurnClockwise) {
  const Drawn drawn = DrawBranches(GetParam().typed);
  // The list of branches supplies the count, so it must hold as many entries as the number in
  // typed.
  const std::size_t n = GetParam().branches.size();
  const std::size_t star = n + n * n + n * n * n + n * n * n * n;
  // For 3 branches star is 3 + 9 + 27 + 81 = 120, so the centre's own lie at 0, 121 and 242 of
  // 363. The size is checked first because the loop below indexes without looking at bounds.
  ASSERT_EQ(drawn.segments.size(), n * (1 + star));
  std::vector<Segment> centre;
  for (std::size_t i = 0; i < n; ++i) centre.push_back(drawn.segments[i * (1 + star)]);
  EXPECT_EQ(centre, GetParam().branches);
}

// Rows grow downward, so a clockwise turn from the right first goes down. Ends are truncated: for
// 3, row 286.6 becomes 286. The exact column is 270 at both 120 and 240 degrees, but at 240 the
// double result falls just short of it and becomes 269.
INSTANTIATE_TEST_SUITE_P(
    Counts, BranchesCentre,
    testing::Values(CentreCase{"3", {{320, 200, 420, 200}, {320, 200, 270, 286}, {320, 200, 269, 113}}},
                    CentreCase{
                        "4", {{320, 200, 420, 200}, {320, 200, 320, 300}, {320, 200, 220, 200}, {320, 200, 320, 100}}},
                    CentreCase{"5",
                               {{320, 200, 420, 200},
                                {320, 200, 350, 295},
                                {320, 200, 239, 258},
                                {320, 200, 239, 141},
                                {320, 200, 350, 104}}},
                    // The branch at a quarter turn ends on row 300 and the one at three
                    // quarters on column 320 in double arithmetic.
                    CentreCase{"12",
                               {{320, 200, 420, 200},
                                {320, 200, 406, 250},
                                {320, 200, 370, 286},
                                {320, 200, 320, 300},
                                {320, 200, 270, 286},
                                {320, 200, 233, 250},
                                {320, 200, 220, 200},
                                {320, 200, 233, 150},
                                {320, 200, 269, 113},
                                {320, 200, 320, 100},
                                {320, 200, 369, 113},
                                {320, 200, 406, 149}}}),
    [](const auto& param_info) { return NameOf(param_info.param.typed); });

}  // namespace
