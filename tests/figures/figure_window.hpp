// One end-to-end run of a figure program in its window: the dialogue typed on
// a terminal of its own, the window captured from the X server and compared
// pixel for pixel with the picture its traced build leaves for the same
// typing, then Enter, which ends the run with exit code 0.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/trace.hpp"
#include "support/xwindow.hpp"

namespace figures_test {

// True when the window test cannot run here: no DISPLAY, and not in CI, where
// a missing X server is a failure instead.
inline bool NoDisplayHere() {
  const char* display = std::getenv("DISPLAY");
  if (display != nullptr && *display != '\0') return false;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && *ci != '\0') {
    ADD_FAILURE() << "CI is set but DISPLAY is not: the window tests need an X server (run them under xvfb-run)";
    return false;
  }
  return true;
}

// The pixels where two pictures differ, with the first few named.
inline std::string Differences(const drawing::Raster& shown, const drawing::Raster& expected) {
  std::size_t count = 0;
  std::string first;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (shown.ColourAt(x, y) == expected.ColourAt(x, y)) continue;
      if (++count <= 8) {
        first += " (" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(shown.ColourAt(x, y)) +
                 " for " + std::to_string(expected.ColourAt(x, y));
      }
    }
  }
  return std::to_string(count) + " pixels differ:" + first;
}

// The picture the traced build of `program` draws from `input`, its replies
// as a pipe gives them; the run must end with `exit_code`.
inline drawing::Raster TracedPicture(const std::string& program, const std::string& input, int exit_code = 0) {
  const support::TempFile trace_file(program + ".trace");
  const std::string& trace = trace_file.Path();
  std::remove(trace.c_str());  // the traced build makes its trace afresh
  support::RunOptions options;
  options.input = input;
  options.env = {{"DRAWING_TRACE", trace}};
  const support::RunResult traced = support::Run(support::TestToolPath(program + "_traced"), options);
  EXPECT_EQ(traced.exit_code, exit_code) << traced.out;
  return support::Replay(support::ReadTrace(trace));
}

inline void ExpectWindowShowsItsDrawing(const std::string& program, const std::vector<std::string>& lines) {
  std::string piped;
  std::string typed;
  for (const std::string& line : lines) {
    piped += line + "\n";
    typed += line + "\r";
  }

  const drawing::Raster expected = TracedPicture(program, piped + "\n");
  ASSERT_FALSE(testing::Test::HasFailure()) << "the traced run did not end normally";
  ASSERT_GT(expected.CountColour(drawing::Raster::kDrawingColour), 0u) << "the traced run drew nothing";

  support::XScreen screen;
  // Under the leak checker, the libraries the window loads and unloads again
  // leave allocations behind that are not the program's own; the traced run
  // above checks the program's.
  support::PtySession session(support::ProgramPath(program), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  session.Send(typed);
  const unsigned long window = screen.FindWindow(program, session.Pid());
  ASSERT_NE(window, 0u) << "no window titled " << program << " came up; the terminal shows:\n" << session.Output();
  const auto shown = screen.WaitForPicture(window, expected);
  ASSERT_TRUE(shown.has_value()) << "the window could not be read";
  EXPECT_TRUE(*shown == expected) << Differences(*shown, expected);

  session.Send("\r");
  EXPECT_EQ(session.Wait(), 0) << session.Output();
}

}  // namespace figures_test
