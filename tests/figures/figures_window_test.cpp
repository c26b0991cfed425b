// branches, circles and squares in their windows under the X server, each
// compared with the picture of its traced build (polygons has its own suite).
#include <string>
#include <vector>

#include "figures/figure_window.hpp"

namespace {

struct WindowCase {
  std::string program;
  std::vector<std::string> lines;  // the replies typed
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.program; }

class FiguresWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(FiguresWindow, ShowsItsDrawingUntilEnter) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  figures_test::ExpectWindowShowsItsDrawing(GetParam().program, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Programs, FiguresWindow,
                         testing::Values(WindowCase{"branches", {"7"}}, WindowCase{"circles", {"4", "60"}},
                                         WindowCase{"squares", {"12"}}),
                         [](const testing::TestParamInfo<WindowCase>& test) { return test.param.program; });

}  // namespace
