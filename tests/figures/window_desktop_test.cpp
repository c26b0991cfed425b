// How a figure program's window meets the desktop around it: it starts no
// other program, says nothing of its own libraries, and ends cleanly when
// the window or the display goes away under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "figures/figure_window.hpp"
#include "support/process.hpp"
#include "support/xwindow.hpp"

namespace {

// A display number no X server listens on.
std::string MissingDisplay() {
  for (int n = 4711;; ++n) {
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0) return ":" + std::to_string(n);
  }
}

// The bus library starts a session bus with dbus-launch when none is named:
// a dbus-launch first on the PATH notes that it ran.
TEST(WindowDesktop, StartsNoOtherProgram) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  const support::TempDir path_dir("path");
  const std::string& dir = path_dir.Path();
  const std::string marker = dir + "/ran";
  const std::string fake = dir + "/dbus-launch";
  {
    std::ofstream script(fake);
    script << "#!/bin/sh\necho \"$0 $*\" >> " << marker << "\nexit 1\n";
  }
  chmod(fake.c_str(), 0755);

  support::RunOptions options;
  options.input = "3\n40\n\n";
  options.env = {{"PATH", dir + ":" + std::getenv("PATH")}, {"LSAN_OPTIONS", "detect_leaks=0"}};
  options.unset_env = {"DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEODRIVER"};
  const support::RunResult run = support::Run(support::ProgramPath("circles"), options);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "ran: " << support::ReadFile(marker);
}

// A display named that is not there: the graphics error alone, nothing from
// the libraries that looked for it.
TEST(WindowDesktop, AMissingDisplayAddsNoLibraryChatter) {
  for (const bool wayland_named : {false, true}) {
    support::RunOptions options;
    options.input = "3\n4\n\n";
    options.env = {{"DISPLAY", MissingDisplay()}};
    if (wayland_named) options.env.emplace_back("WAYLAND_DISPLAY", "wayland-4711");
    options.unset_env = {"SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"};
    if (!wayland_named) options.unset_env.push_back("WAYLAND_DISPLAY");
    const support::RunResult run = support::Run(support::ProgramPath("polygons"), options);
    EXPECT_EQ(run.exit_code, 1) << wayland_named;
    EXPECT_EQ(run.out,
              "Введите количество уровней: 3\r\nКоличество вершин: 4\r\n"
              "BGI Error: Graphics not initialized (use InitGraph)\r\n");
    EXPECT_EQ(run.err, "") << "with WAYLAND_DISPLAY " << (wayland_named ? "set" : "unset");
  }
}

// The window taken away by another client while the recursion draws (a
// long drawing) or while the program waits for Enter (a short one): the run
// ends as if the window were closed, with one line at the left edge saying
// what happened, and the terminal as it was.
struct LossCase {
  std::string name;
  std::string typed;
  std::string xdotool;  // what another client does to the window
  std::string line;     // the line the program ends with
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class WindowLost : public testing::TestWithParam<LossCase> {};

TEST_P(WindowLost, EndsTheRunWith255AndOneLine) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  support::XScreen x;
  support::PtySession pty(support::ProgramPath("circles"), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  pty.Send(GetParam().typed);
  const unsigned long window = x.FindWindow("circles", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  if (GetParam().typed == "4\r60\r") {  // waits for Enter once the title says the drawing is complete
    std::string title;
    for (int i = 0; i < 500 && title.find("complete") == std::string::npos; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      title = x.Title(window);
    }
    ASSERT_NE(title.find("complete"), std::string::npos) << title;
  }
  const int done =
      std::system(("xdotool " + GetParam().xdotool + " " + std::to_string(window) + " 2>/dev/null").c_str());
  (void)done;  // xdotool may report the error its own request met on the window it took away
  EXPECT_EQ(pty.Wait(), 255) << pty.Output();
  const std::string& out = pty.Output();
  const std::size_t dialogue_end =
      out.rfind("60\r\n") != std::string::npos ? out.rfind("60\r\n") + 4 : out.rfind("100\r\n") + 5;
  EXPECT_EQ(out.substr(dialogue_end), "\r" + GetParam().line + "\r\n");
  EXPECT_TRUE(support::SameTerminalMode(pty.Settings(), pty.InitialSettings()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowLost,
    testing::Values(
        LossCase{"DestroyedWhileDrawing", "12\r100\r", "windowclose", "The window was destroyed."},
        LossCase{"DestroyedWhileWaiting", "4\r60\r", "windowclose", "The window was destroyed."},
        LossCase{"ConnectionKilledWhileDrawing", "12\r100\r", "windowkill", "The connection to the display was lost."},
        LossCase{"ConnectionKilledWhileWaiting", "4\r60\r", "windowkill", "The connection to the display was lost."}),
    [](const testing::TestParamInfo<LossCase>& test) { return test.param.name; });

// Made smaller than the picture, the window takes back 640 x 480 and shows
// the whole picture again.
TEST(WindowDesktop, AWindowMadeSmallerShowsTheWholePicture) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  const drawing::Raster expected = figures_test::TracedPicture("squares", "12\n\n");
  ASSERT_FALSE(HasFailure()) << "the traced run did not end normally";

  support::XScreen x;
  support::PtySession pty(support::ProgramPath("squares"), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  pty.Send("12\r");
  const unsigned long window = x.FindWindow("squares", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  ASSERT_TRUE(x.WaitForPicture(window, expected).has_value());
  const int resized = std::system(("xdotool windowsize " + std::to_string(window) + " 320 240").c_str());
  EXPECT_EQ(resized, 0);
  std::pair<int, int> size{0, 0};
  for (int i = 0; i < 250; ++i) {
    size = x.Size(window);
    if (size.first >= 640 && size.second >= 480) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GE(size.first, 640);
  EXPECT_GE(size.second, 480);
  const auto shot = x.WaitForPicture(window, expected);
  ASSERT_TRUE(shot.has_value()) << "the window could not be read at " << size.first << " x " << size.second;
  EXPECT_TRUE(*shot == expected) << figures_test::Differences(*shot, expected);
  pty.Send("\r");
  EXPECT_EQ(pty.Wait(), 0);
}

}  // namespace
