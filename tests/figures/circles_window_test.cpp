// circles in its window under the X server.
#include "figures/figure_window.hpp"

namespace {

TEST(CirclesWindow, ShowsTheClustersUntilEnter) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  figures_test::ExpectWindowShowsItsDrawing("circles", {"4", "60"});
}

}  // namespace
