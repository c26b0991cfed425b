// polygons as a person meets it: the dialogue typed at a terminal, the
// drawing in a window on the X server, compared pixel for pixel with the
// picture its drawing calls make; Enter, Ctrl+Break and the close button;
// and a machine with no display.
//
// The window cases need an X server in DISPLAY (the suite runs under
// xvfb-run); they are skipped only when there is none and CI is not set.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process.hpp"
#include "support/trace.hpp"
#include "support/x_server.hpp"
#include "support/xwindow.hpp"

namespace {

// The picture of the same dialogue, from the traced build's calls.
drawing::Raster Expected(const std::string& levels, const std::string& vertices) {
  const support::TempFile trace_file("polygons.trace");
  const std::string& trace = trace_file.Path();
  support::RunOptions options;
  options.input = levels + "\n" + vertices + "\n\n";
  options.env = {{"DRAWING_TRACE", trace}};
  const support::RunResult run = support::Run(support::TestToolPath("polygons_traced"), options);
  EXPECT_EQ(run.exit_code, 0) << run.out;
  return support::Replay(support::ReadTrace(trace));
}

std::size_t Differences(const drawing::Raster& a, const drawing::Raster& b) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i) count += a.Pixels()[i] != b.Pixels()[i] ? 1u : 0u;
  return count;
}

// A run at the terminal, through the dialogue to the window on view.
class Session {
 public:
  Session(const std::string& levels, const std::string& vertices) : pty_(support::ProgramPath("polygons")) {
    EXPECT_TRUE(pty_.WaitFor("Введите количество уровней: "));
    pty_.Send(levels + "\r");
    EXPECT_TRUE(pty_.WaitFor("Количество вершин: "));
    pty_.Send(vertices + "\r");
    window_ = x_.FindWindow("polygons", pty_.Pid());
  }
  support::PtySession& Pty() { return pty_; }
  support::XScreen& X() { return x_; }
  unsigned long Window() const { return window_; }

 private:
  support::XScreen x_;  // connected first, the server stays up for the program
  support::PtySession pty_;
  unsigned long window_ = 0;
};

struct PictureCase {
  std::string name;
  std::string levels;
  std::string vertices;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << "levels " << c.levels << ", vertices " << c.vertices; }

class PolygonsWindow : public testing::TestWithParam<PictureCase> {};

TEST_P(PolygonsWindow, ShowsTheDrawingWhileWaitingAndEndsWithEnter) {
  REQUIRE_X_SERVER();
  const drawing::Raster expected = Expected(GetParam().levels, GetParam().vertices);
  Session session(GetParam().levels, GetParam().vertices);
  ASSERT_NE(session.Window(), 0u) << session.Pty().Output();
  const auto shot = session.X().WaitForPicture(session.Window(), expected);
  ASSERT_TRUE(shot.has_value()) << "the window could not be read";
  EXPECT_TRUE(*shot == expected) << Differences(*shot, expected) << " pixels differ";
  EXPECT_TRUE(session.Pty().Running());
  session.Pty().Send("\r");
  EXPECT_EQ(session.Pty().Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PolygonsWindow,
                         testing::Values(PictureCase{"Square", "3", "4"}, PictureCase{"Hexagon", "8", "6"},
                                         PictureCase{"ThirtyVertices", "60", "30"},
                                         PictureCase{"TwoVertices", "2", "2"}, PictureCase{"NoLevels", "0", "5"}),
                         [](const testing::TestParamInfo<PictureCase>& test) { return test.param.name; });

// Presses the keys in the window until the run ends, for at most ten
// seconds: a press that comes before the window takes keys is not lost to
// the test. The run may end on the press, before xdotool has sent the
// releases to the window, which is then gone, so xdotool's own outcome tells
// nothing; the keys are released afterwards. The run's exit code.
int PressUntilTheRunEnds(Session& session, const std::string& id, const std::string& keys) {
  for (int attempt = 0; attempt < 10 && session.Pty().Running(); ++attempt) {
    const int sent = std::system(("xdotool key --window " + id + " " + keys + " 2>/dev/null").c_str());
    (void)sent;
    for (int i = 0; i < 50 && session.Pty().Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A press cut short by the window's going leaves the keys down in the
  // server, where the next window would find them pressed.
  const int released = std::system(("xdotool keyup " + keys + " 2>/dev/null").c_str());
  (void)released;
  return session.Pty().Wait();
}

TEST(PolygonsWindow, TheCloseButtonEndsTheRunWith255) {
  REQUIRE_X_SERVER();
  Session session("5", "7");
  ASSERT_NE(session.Window(), 0u);
  session.X().RequestClose(session.Window());
  EXPECT_EQ(session.Pty().Wait(), 255);
}

TEST(PolygonsWindow, EnterTypedInTheWindowEndsTheWait) {
  REQUIRE_X_SERVER();
  Session session("3", "4");
  ASSERT_NE(session.Window(), 0u);
  const std::string id = std::to_string(session.Window());
  EXPECT_EQ(PressUntilTheRunEnds(session, id, "Return"), 0);
}

TEST(PolygonsWindow, CtrlBreakInTheWindowBreaksTheRun) {
  REQUIRE_X_SERVER();
  Session session("3", "4");
  ASSERT_NE(session.Window(), 0u);
  const std::string id = std::to_string(session.Window());
  EXPECT_EQ(PressUntilTheRunEnds(session, id, "ctrl+Pause"), 255);
  EXPECT_TRUE(session.Pty().WaitFor("^C\r\n")) << session.Pty().Output();
}

// No display at all: the window does not open, and the first drawing call
// ends the run.
support::RunResult RunWithoutDisplay(const std::string& input,
                                     std::vector<std::pair<std::string, std::string>> env = {}) {
  support::RunOptions options;
  options.input = input;
  options.env = std::move(env);
  options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
  bool driver_given = false;
  for (const auto& [name, value] : options.env) driver_given = driver_given || name == "SDL_VIDEODRIVER";
  if (!driver_given) options.unset_env.push_back("SDL_VIDEODRIVER");
  return support::Run(support::ProgramPath("polygons"), options);
}

TEST(PolygonsWithoutDisplay, TheFirstOutlineStopsTheRunWithTheGraphicsError) {
  const support::RunResult run = RunWithoutDisplay("3\n4\n\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "Введите количество уровней: 3\r\nКоличество вершин: 4\r\n"
            "BGI Error: Graphics not initialized (use InitGraph)\r\n");
}

TEST(PolygonsWithoutDisplay, NothingToDrawEndsNormally) {
  const support::RunResult run = RunWithoutDisplay("0\n4\n\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "Введите количество уровней: 0\r\nКоличество вершин: 4\r\n\r\n");
}

// SDL's display-less drivers count only when asked for by name. (The
// offscreen driver loads and unloads Mesa's EGL, whose allocations a
// sanitizer build's leak check cannot tell from the program's own: it is left
// out for this run.)
TEST(PolygonsWithoutDisplay, AnOffscreenDriverAskedForIsUsed) {
  for (const char* driver : {"offscreen", "dummy"}) {
    const support::RunResult run =
        RunWithoutDisplay("3\n4\n\n", {{"SDL_VIDEODRIVER", driver}, {"ASAN_OPTIONS", "detect_leaks=0"}});
    EXPECT_EQ(run.exit_code, 0) << driver << ": " << run.out << run.err;
    EXPECT_EQ(run.out.find("BGI Error"), std::string::npos) << driver;
  }
}

}  // namespace
