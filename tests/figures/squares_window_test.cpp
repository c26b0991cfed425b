// squares in its window under the X server.
#include "figures/figure_window.hpp"

namespace {

TEST(SquaresWindow, ShowsTheSquaresUntilEnter) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  figures_test::ExpectWindowShowsItsDrawing("squares", {"12"});
}

}  // namespace
