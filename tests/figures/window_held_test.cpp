// A run-time error during a drawing, typed at a terminal: the report is
// written at once and the window keeps the figures drawn before the error on
// view until the person is done, with Enter or Esc in the window or on the
// terminal, or by closing it, or until the window is taken away; then the
// run ends with the error's code.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "figures/figure_window.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"
#include "support/xwindow.hpp"

namespace {

// squares with 396 levels: 396 figures drawn, then the nesting limit.
drawing::Raster DrawnBeforeTheError() { return figures_test::TracedPicture("squares", "396\n", 202); }

enum class Ending { kWindowKey, kTerminalKey, kCloseButton, kTakenAway };

struct HeldCase {
  std::string name;
  Ending ending;
  // xdotool's name of a key in the window, bytes typed at the terminal, or
  // what another client does to the window with xdotool
  std::string key;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class WindowHeld : public testing::TestWithParam<HeldCase> {};

TEST_P(WindowHeld, ShowsThePictureAfterTheReportUntilThePersonIsDone) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  const drawing::Raster expected = DrawnBeforeTheError();
  ASSERT_GT(expected.CountColour(drawing::Raster::kDrawingColour), 0u);

  support::XScreen x;
  support::PtySession pty(support::ProgramPath("squares"), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  pty.Send("396\r");
  const unsigned long window = x.FindWindow("squares", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  ASSERT_TRUE(pty.WaitFor("Runtime error 202 at ")) << pty.Output();
  const auto shot = x.WaitForPicture(window, expected);
  ASSERT_TRUE(shot.has_value()) << "the window could not be read";
  EXPECT_TRUE(*shot == expected) << figures_test::Differences(*shot, expected);
  std::string title;
  for (int i = 0; i < 250 && title.find("run-time error") == std::string::npos; ++i) {
    title = x.Title(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(title, "squares: 1584 of 1584 drawn (100%), stopped by a run-time error | Enter ends");
  // Still there a moment later.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(pty.Running());

  switch (GetParam().ending) {
    case Ending::kWindowKey: {
      // The run may end on the press, before the release reaches a window
      // that is then gone: xdotool's outcome tells nothing, and the key is
      // released afterwards so that it is not found down by the next window.
      const std::string key = GetParam().key;
      const int sent =
          std::system(("xdotool key --window " + std::to_string(window) + " " + key + " 2>/dev/null").c_str());
      (void)sent;
      EXPECT_EQ(pty.Wait(), 202) << pty.Output();
      const int released = std::system(("xdotool keyup " + key + " 2>/dev/null").c_str());
      (void)released;
      break;
    }
    case Ending::kTerminalKey:
      pty.Send(GetParam().key);
      break;
    case Ending::kCloseButton:
      x.RequestClose(window);
      break;
    case Ending::kTakenAway: {
      const int done =
          std::system(("xdotool " + GetParam().key + " " + std::to_string(window) + " 2>/dev/null").c_str());
      (void)done;
      break;
    }
  }
  EXPECT_EQ(pty.Wait(), 202) << pty.Output();
  EXPECT_TRUE(support::SameTerminalMode(pty.Settings(), pty.InitialSettings()));
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowHeld,
                         testing::Values(HeldCase{"EnterInTheWindow", Ending::kWindowKey, "Return"},
                                         HeldCase{"EscInTheWindow", Ending::kWindowKey, "Escape"},
                                         HeldCase{"EnterOnTheTerminal", Ending::kTerminalKey, "\r"},
                                         HeldCase{"EscOnTheTerminal", Ending::kTerminalKey, "\x1b"},
                                         HeldCase{"TheCloseButton", Ending::kCloseButton, ""},
                                         HeldCase{"TheWindowDestroyed", Ending::kTakenAway, "windowclose"},
                                         HeldCase{"TheConnectionKilled", Ending::kTakenAway, "windowkill"}),
                         [](const testing::TestParamInfo<HeldCase>& test) { return test.param.name; });

// With the keys from a pipe (a script), the run ends with the report at once.
TEST(WindowHeld, WithoutATerminalTheRunEndsAtOnce) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  support::RunOptions options;
  options.input = "396\n";
  options.env = {{"LSAN_OPTIONS", "detect_leaks=0"}};
  options.timeout = std::chrono::seconds(30);
  const support::RunResult run = support::Run(support::ProgramPath("squares"), options);
  EXPECT_EQ(run.exit_code, 202);
  EXPECT_FALSE(run.timed_out);
  EXPECT_NE(run.out.find("Runtime error 202 at "), std::string::npos) << run.out;
}

}  // namespace
