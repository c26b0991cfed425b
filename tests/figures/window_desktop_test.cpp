// How a figure program's window meets the desktop around it: it starts no
// other program, says nothing of its own libraries, and ends cleanly when
// the window or the display goes away under it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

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
  char dir_template[] = "/tmp/recursions-path-XXXXXX";
  const char* dir = mkdtemp(dir_template);
  ASSERT_NE(dir, nullptr);
  const std::string marker = std::string(dir) + "/ran";
  const std::string fake = std::string(dir) + "/dbus-launch";
  {
    std::ofstream script(fake);
    script << "#!/bin/sh\necho \"$0 $*\" >> " << marker << "\nexit 1\n";
  }
  chmod(fake.c_str(), 0755);

  support::RunOptions options;
  options.input = "3\n40\n\n";
  options.env = {{"PATH", std::string(dir) + ":" + std::getenv("PATH")}, {"LSAN_OPTIONS", "detect_leaks=0"}};
  options.unset_env = {"DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEODRIVER"};
  const support::RunResult run = support::Run(support::ProgramPath("circles"), options);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(access(marker.c_str(), F_OK), 0) << "ran: " << support::ReadFile(marker);
  std::remove(marker.c_str());
  std::remove(fake.c_str());
  rmdir(dir);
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

}  // namespace
