// How the figure programs stop: a drawing call with no screen open ends the
// run with the drawing surface's message; a run that draws nothing waits
// and ends normally; a number that cannot be read ends the run before the
// screen is opened.
#include <gtest/gtest.h>

#include <string>

#include "figures/figure_trace.hpp"

namespace {

struct StopCase {
  std::string name;
  std::string program;
  std::string typed;
  bool open_fails;  // no display to open
  int exit_code;
  std::string shown;  // text the run's output holds
  bool opened;        // the screen was opened before the stop
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

const std::string kNoScreen = "BGI Error: Graphics not initialized (use InitGraph)\r\n";
const std::string kInvalid = "Runtime error 106 at ";

class FigureStops : public testing::TestWithParam<StopCase> {};

TEST_P(FigureStops, EndsAsItsFailureCalls) {
  const StopCase& c = GetParam();
  const figures_test::TracedRun traced = figures_test::RunTraced(c.program, c.typed, c.open_fails);
  EXPECT_EQ(traced.run.exit_code, c.exit_code) << traced.run.out;
  EXPECT_NE(traced.run.out.find(c.shown), std::string::npos) << traced.run.out;
  EXPECT_EQ(!traced.calls.empty() && traced.calls.front() == support::TraceCall::Open(), c.opened);
  EXPECT_EQ(support::CountCalls(traced.calls, support::TraceCall::Kind::kClose), c.exit_code == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FigureStops,
    testing::Values(StopCase{"CirclesNoDisplay", "circles", "3\n50", true, 1, kNoScreen, true},
                    StopCase{"CirclesNoDisplayNothingToDraw", "circles", "0\n50", true, 0, "50\r\n\r\n", true},
                    StopCase{"CirclesInvalidLevels", "circles", "1.5\n50", false, 106, kInvalid, false},
                    StopCase{"CirclesInvalidRadius", "circles", "3\n$G", false, 106, kInvalid, false},
                    StopCase{"BranchesNoDisplay", "branches", "4", true, 1, kNoScreen, true},
                    StopCase{"BranchesNoDisplayNothingToDraw", "branches", "0", true, 0, "0\r\n\r\n", true},
                    StopCase{"BranchesInvalidNumber", "branches", "+-5", false, 106, kInvalid, false},
                    StopCase{"SquaresNoDisplay", "squares", "3", true, 1, kNoScreen, true},
                    StopCase{"SquaresNoDisplayNothingToDraw", "squares", "0", true, 0, "0\r\n\r\n", true},
                    StopCase{"SquaresInvalidNumber", "squares", "12abc", false, 106, kInvalid, false}),
    [](const testing::TestParamInfo<StopCase>& p) { return p.param.name; });

}  // namespace
