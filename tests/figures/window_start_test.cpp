// How a figure program's window starts when the start is not an easy one: a
// key already held down as the window opens and as it takes focus, and too
// few descriptors left to open it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "figures/figure_window.hpp"
#include "support/process.hpp"
#include "support/xwindow.hpp"

namespace {

using namespace std::chrono_literals;

// Runs xdotool with these arguments; its outcome tells little (a window
// gone before the key reaches it), so only whether it ran is kept.
bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " 2>/dev/null").c_str()) == 0;
}

// Return held down on the X server's keyboard for as long as it lives; let
// go at the end whatever happens, so that no later window finds it down.
class HeldReturn {
 public:
  HeldReturn() { held_ = Xdotool("keydown Return"); }
  ~HeldReturn() { LetGo(); }
  HeldReturn(const HeldReturn&) = delete;
  HeldReturn& operator=(const HeldReturn&) = delete;
  bool Held() const { return held_; }
  void LetGo() {
    if (held_) Xdotool("keyup Return");
    held_ = false;
  }

 private:
  bool held_ = false;
};

// The window's title once the drawing is complete; empty if it never is.
std::string TitleOnceComplete(support::XScreen& x, unsigned long window) {
  for (int i = 0; i < 500; ++i) {
    std::string title = x.Title(window);
    if (title.find(", complete") != std::string::npos) return title;
    std::this_thread::sleep_for(20ms);
  }
  return "";
}

// A person holding Enter as the window appears does not end the wait for
// Enter at once: the key held down from before counts neither when the
// window opens, nor while the X server repeats it, nor when the window
// takes focus; the next press after it is let go does.
TEST(WindowStart, AKeyHeldDownAsTheWindowOpensIsNoPress) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  support::XScreen x;
  // Out of every window's way, so that the key held goes to none.
  Xdotool("mousemove 0 0");
  support::PtySession pty(support::ProgramPath("squares"), {{"LSAN_OPTIONS", "detect_leaks=0"}});
  ASSERT_TRUE(pty.WaitFor("Введите количество уровней: "));
  HeldReturn held;
  ASSERT_TRUE(held.Held()) << "xdotool could not press Return";
  pty.Send("5\r");
  const unsigned long window = x.FindWindow("squares", pty.Pid());
  ASSERT_NE(window, 0u) << pty.Output();
  EXPECT_NE(TitleOnceComplete(x, window), "") << x.Title(window);
  // The X server repeats a key held down every few tens of milliseconds.
  std::this_thread::sleep_for(700ms);
  EXPECT_TRUE(pty.Running()) << "Enter held down as the window opened ended the wait";
  Xdotool("windowfocus --sync " + std::to_string(window));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(pty.Running()) << "Enter held down as the window took focus ended the wait";
  held.LetGo();
  // Let go in the window too, should the focus have moved on meanwhile.
  Xdotool("keyup --window " + std::to_string(window) + " Return");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(pty.Running()) << "letting go of Enter ended the wait";
  Xdotool("key --window " + std::to_string(window) + " Return");
  EXPECT_EQ(pty.Wait(10000ms), 0) << "a press after it did not end the wait";
  EXPECT_TRUE(support::SameTerminalMode(pty.Settings(), pty.InitialSettings()));
}

// With too few descriptors left for the window (ulimit -n 5), the run ends
// as with no display, and one line on the standard error before it says
// the cause.
struct Figure {
  const char* name;
  const char* answers;
};

void PrintTo(const Figure& f, std::ostream* os) { *os << f.name; }

class TooFewDescriptors : public testing::TestWithParam<Figure> {};

TEST_P(TooFewDescriptors, TheWindowSaysWhyItCouldNotOpen) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers test memory for their reports through a pipe of their
  // own: with no descriptor to spare they report a fault that is not there.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  support::RunOptions options;
  options.input = GetParam().answers;
  options.env = {{"LSAN_OPTIONS", "detect_leaks=0"}};
  options.timeout = 30s;
  const support::RunResult run = support::Run(support::TestToolPath("limited"),
                                              {"--files", "5", "--", support::ProgramPath(GetParam().name)}, options);
  EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
  EXPECT_TRUE(run.out.ends_with("BGI Error: Graphics not initialized (use InitGraph)\r\n")) << run.out;
  EXPECT_EQ(run.err, "The window could not be opened: Too many open files\r\n");
}

INSTANTIATE_TEST_SUITE_P(Figures, TooFewDescriptors,
                         testing::Values(Figure{"polygons", "3\n4\n\n"}, Figure{"circles", "2\n50\n\n"},
                                         Figure{"branches", "4\n\n"}, Figure{"squares", "5\n\n"}),
                         [](const testing::TestParamInfo<Figure>& p) { return std::string(p.param.name); });

}  // namespace
