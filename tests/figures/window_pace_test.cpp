// Watching a long drawing in its window: Space pauses it and goes on, "."
// and Right arrow let one more drawing call through, "-" and "+" change the
// pace, a pace chosen before the drawing starts (RECURSIONS_PACE) holds from
// its first call, and the title tells how far it has got. The keys are pressed with
// xdotool and the window captured from the X server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "figures/figure_window.hpp"
#include "support/process.hpp"
#include "support/trace.hpp"
#include "support/xwindow.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// circles with 12 levels of radius 100: 5592405 circles, long enough at full
// speed to be paused on the way.
constexpr const char* kTyped = "12\r100\r";
constexpr double kTotal = 5592405;

// The drawing calls made so far, as the title tells them ("circles: 1234 of ...").
std::uint64_t CallsIn(const std::string& title) {
  const auto colon = title.find(": ");
  if (colon == std::string::npos) return 0;
  return std::strtoull(title.c_str() + colon + 2, nullptr, 10);
}

// The depth of the recursion at the `call`-th circle of the 12 levels,
// drawn depth first: the first circle at depth 1, each of its four clusters
// below it, one after the other.
std::uint64_t DepthAtCircle(std::uint64_t call) {
  std::uint64_t depth = 1;
  std::uint64_t below = (std::uint64_t{1} << 22) / 3;  // the circles of a cluster of 11 levels: (4^11 - 1) / 3
  while (call > 1) {
    call = (call - 2) % below + 1;
    below = (below - 1) / 4;
    ++depth;
  }
  return depth;
}

// The pace the title tells (", 64 calls/s"); 0 at full speed.
std::uint64_t RateIn(const std::string& title) {
  const auto end = title.find(" calls/s");
  if (end == std::string::npos) return 0;
  const auto start = title.rfind(", ", end);
  return std::strtoull(title.c_str() + start + 2, nullptr, 10);
}

// A figure's drawing in its window, started with the typing given, at the
// pace RECURSIONS_PACE names when `pace` is not empty.
class LongDrawing {
 public:
  explicit LongDrawing(const std::string& program = "circles", const std::string& typed = kTyped,
                       const std::string& pace = "")
      : pty_(support::ProgramPath(program), Environment(pace)) {
    pty_.Send(typed);
    window_ = x_.FindWindow(program, pty_.Pid());
  }
  ~LongDrawing() {
    if (pty_.Running()) pty_.Signal(SIGKILL);
  }

  support::XScreen& X() { return x_; }
  support::PtySession& Pty() { return pty_; }
  unsigned long Window() const { return window_; }

  void Press(const std::string& keys) {
    const int sent = std::system(("xdotool key --window " + std::to_string(window_) + " " + keys).c_str());
    EXPECT_EQ(sent, 0) << keys;
  }
  // Waits up to ten seconds for a title that satisfies `wanted`; the last one read.
  std::string WaitForTitle(const std::function<bool(const std::string&)>& wanted) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::string title;
    while (Clock::now() < deadline) {
      title = x_.Title(window_);
      if (wanted(title)) return title;
      std::this_thread::sleep_for(milliseconds(20));
    }
    return title;
  }
  bool Paused() {
    const std::string title =
        WaitForTitle([](const std::string& t) { return t.find(", paused") != std::string::npos; });
    return title.find(", paused") != std::string::npos;
  }

 private:
  static std::vector<std::pair<std::string, std::string>> Environment(const std::string& pace) {
    std::vector<std::pair<std::string, std::string>> env = {{"LSAN_OPTIONS", "detect_leaks=0"}};
    if (!pace.empty()) env.emplace_back("RECURSIONS_PACE", pace);
    return env;
  }

  support::XScreen x_;
  support::PtySession pty_;
  unsigned long window_ = 0;
};

// The first `count` drawing calls of the traced build for the same typing,
// read from its trace as it is written, through a pipe; the traced run is
// stopped there.
std::vector<support::TraceCall> FirstCalls(std::uint64_t count, const std::string& program = "circles",
                                           const std::string& typed = kTyped) {
  const support::TempFile fifo_file(program + ".fifo");
  const std::string& fifo = fifo_file.Path();
  std::remove(fifo.c_str());
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  support::PtySession traced(support::TestToolPath(program + "_traced"), {{"DRAWING_TRACE", fifo}});
  traced.Send(typed);
  std::string text;
  std::uint64_t calls = 0;
  std::size_t scanned = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (calls < count + 1 && Clock::now() < deadline) {
    char block[65536];
    const ssize_t n = read(fd, block, sizeof block);
    if (n <= 0) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 10);
      continue;
    }
    text.append(block, static_cast<std::size_t>(n));
    for (std::size_t end; calls < count + 1 && (end = text.find('\n', scanned)) != std::string::npos; scanned = end + 1)
      ++calls;  // the OpenGraphics line, then one line a drawing call
  }
  close(fd);
  traced.Signal(SIGKILL);
  const support::TempFile file(program + ".trace");
  std::ofstream(file.Path()) << text.substr(0, scanned);
  return support::ReadTrace(file.Path());
}

// The picture after the first `count` calls, the last of them in the pen's
// colour.
drawing::Raster PictureWithPen(std::uint64_t count, const std::string& program = "circles",
                               const std::string& typed = kTyped) {
  const std::vector<support::TraceCall> calls = FirstCalls(count, program, typed);
  EXPECT_EQ(calls.size(), count + 1);
  drawing::Raster picture = support::Replay(calls);
  if (calls.size() < 2) return picture;
  drawing::Raster pen;
  support::Replay({support::TraceCall::Open(), calls.back()}, pen);
  for (int y = 0; y < pen.Height(); ++y)
    for (int x = 0; x < pen.Width(); ++x)
      if (pen.ColourAt(x, y) != drawing::Raster::kBackground) picture.SetColour(x, y, 14);
  return picture;
}

// A long drawing at full speed, paused with Space on the way. On a loaded
// machine the drawing may be complete before the key reaches it: a fresh
// run is tried then, five at most (null when each was complete first).
std::unique_ptr<LongDrawing> PausedOnTheWay() {
  for (int run = 0; run < 5; ++run) {
    auto drawing = std::make_unique<LongDrawing>();
    if (drawing->Window() == 0) return drawing;
    drawing->Press("space");
    const std::string title = drawing->WaitForTitle([](const std::string& t) {
      return t.find(", paused") != std::string::npos || t.find("complete") != std::string::npos;
    });
    if (title.find("complete") == std::string::npos) return drawing;
  }
  return nullptr;
}

#define REQUIRE_WINDOW(drawing)                                                           \
  do {                                                                                    \
    if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set"; \
    ASSERT_NE((drawing).Window(), 0u) << (drawing).Pty().Output();                        \
  } while (false)

TEST(WindowPace, SpacePausesWithThePenShownAndDotStepsOneCall) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  const std::unique_ptr<LongDrawing> paused = PausedOnTheWay();
  ASSERT_NE(paused, nullptr) << "five drawings were complete before Space reached them";
  LongDrawing& drawing = *paused;
  REQUIRE_WINDOW(drawing);
  ASSERT_TRUE(drawing.Paused()) << drawing.X().Title(drawing.Window());
  const std::uint64_t paused_at = CallsIn(drawing.X().Title(drawing.Window()));
  ASSERT_GT(paused_at, 0u);
  ASSERT_LT(static_cast<double>(paused_at), kTotal) << "the drawing was complete before the pause";
  // The title tells the depth of the circle last drawn.
  const std::string depth = ", depth " + std::to_string(DepthAtCircle(paused_at)) + ", paused";
  EXPECT_NE(drawing.X().Title(drawing.Window()).find(depth), std::string::npos)
      << drawing.X().Title(drawing.Window()) << " for " << depth;

  // The picture stands still, the last circle drawn in yellow.
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(CallsIn(drawing.X().Title(drawing.Window())), paused_at);
  EXPECT_TRUE(drawing.Pty().Running());
  drawing::Raster expected = PictureWithPen(paused_at);
  auto shot = drawing.X().WaitForPicture(drawing.Window(), expected);
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == expected) << figures_test::Differences(*shot, expected);

  // One call with ".", two more with Right arrow.
  drawing.Press("period");
  EXPECT_EQ(CallsIn(drawing.WaitForTitle([&](const std::string& t) { return CallsIn(t) != paused_at; })),
            paused_at + 1);
  drawing.Press("Right Right");
  EXPECT_EQ(CallsIn(drawing.WaitForTitle([&](const std::string& t) { return CallsIn(t) == paused_at + 3; })),
            paused_at + 3);
  expected = PictureWithPen(paused_at + 3);
  shot = drawing.X().WaitForPicture(drawing.Window(), expected);
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == expected) << figures_test::Differences(*shot, expected);
  EXPECT_NE(drawing.X().Title(drawing.Window()).find("Space go on, . one more"), std::string::npos);
}

TEST(WindowPace, TwelveStepsSlowerDrawAFewCallsASecondAndFullSpeedEndsTheSame) {
  // The picture a drawing left alone ends with.
  drawing::Raster undisturbed;
  {
    LongDrawing drawing;
    REQUIRE_WINDOW(drawing);
    drawing.WaitForTitle([](const std::string& t) { return t.find("complete") != std::string::npos; });
    const auto shot = drawing.X().Capture(drawing.Window());
    ASSERT_TRUE(shot.has_value());
    undisturbed = *shot;
    EXPECT_EQ(undisturbed.CountColour(14), 0u);
    drawing.Pty().Send("\r");
    EXPECT_EQ(drawing.Pty().Wait(), 0);
  }

  const std::unique_ptr<LongDrawing> paused = PausedOnTheWay();
  ASSERT_NE(paused, nullptr) << "five drawings were complete before Space reached them";
  LongDrawing& drawing = *paused;
  REQUIRE_WINDOW(drawing);
  ASSERT_TRUE(drawing.Paused());
  // Each press of "-" halves the rate; the twelfth reaches the slowest.
  std::uint64_t rate = 0;
  for (int press = 1; press <= 12; ++press) {
    drawing.Press("minus");
    const std::string title = drawing.WaitForTitle([&](const std::string& t) { return RateIn(t) != rate; });
    ASSERT_NE(RateIn(title), rate) << "press " << press << ": " << title;
    if (press > 1) {
      EXPECT_EQ(RateIn(title) * 2, rate) << title;
    }
    rate = RateIn(title);
  }
  const std::string slowest = drawing.X().Title(drawing.Window());
  EXPECT_NE(slowest.find(", paused, 4 calls/s"), std::string::npos) << slowest;
  drawing.Press("space");
  const std::string going =
      drawing.WaitForTitle([](const std::string& t) { return t.find("paused") == std::string::npos; });
  const std::uint64_t from = CallsIn(going);
  const auto start = Clock::now();
  // It goes on, a few calls a second and no more.
  const std::string later = drawing.WaitForTitle([&](const std::string& t) { return CallsIn(t) >= from + 2; });
  std::this_thread::sleep_for(milliseconds(500));
  const std::uint64_t reached = CallsIn(drawing.X().Title(drawing.Window()));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GE(CallsIn(later), from + 2) << later;
  EXPECT_LE(static_cast<double>(reached - from), 4 * seconds + 2) << reached - from << " calls in " << seconds << " s";

  // "+" and "=" back up to full speed: the drawing completes as it would have.
  for (int press = 1; press <= 12; ++press) {
    drawing.Press(press % 2 == 0 ? "plus" : "equal");
    const std::string title = drawing.WaitForTitle([&](const std::string& t) { return RateIn(t) != rate; });
    ASSERT_NE(RateIn(title), rate) << "press " << press << ": " << title;
    rate = RateIn(title);
  }
  EXPECT_EQ(rate, 0u);  // full speed
  const std::string done =
      drawing.WaitForTitle([](const std::string& t) { return t.find("complete | Enter ends") != std::string::npos; });
  EXPECT_NE(done.find("5592405 of 5592405 drawn (100%), complete | Enter ends"), std::string::npos) << done;
  const auto shot = drawing.X().WaitForPicture(drawing.Window(), undisturbed);
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == undisturbed) << figures_test::Differences(*shot, undisturbed);
  drawing.Pty().Send("\r");
  EXPECT_EQ(drawing.Pty().Wait(), 0);
}

// RECURSIONS_PACE=paused: the window maps black, its title telling it is
// paused before the first line; each "." or Right arrow draws exactly the
// next line of the star, as the traced build draws it.
TEST(WindowPace, StartedPausedTheStarIsDrawnLineByLineFromItsFirst) {
  const std::string typed = "7\r";
  LongDrawing drawing("branches", typed, "paused");
  REQUIRE_WINDOW(drawing);
  const std::string mapped = drawing.X().Title(drawing.Window());
  EXPECT_EQ(mapped, "branches: 0 of 19607 drawn (0%), paused | Space go on, . one more, - slower, + faster");
  const drawing::Raster black;
  auto shot = drawing.X().WaitForPicture(drawing.Window(), black);
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == black) << figures_test::Differences(*shot, black);
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(CallsIn(drawing.X().Title(drawing.Window())), 0u);

  for (std::uint64_t k = 1; k <= 6; ++k) {
    drawing.Press(k % 2 == 0 ? "Right" : "period");
    const std::string title = drawing.WaitForTitle([&](const std::string& t) { return CallsIn(t) >= k; });
    EXPECT_EQ(CallsIn(title), k) << title;
    if (k == 1 || k == 6) {
      const drawing::Raster expected = PictureWithPen(k, "branches", typed);
      shot = drawing.X().WaitForPicture(drawing.Window(), expected);
      ASSERT_TRUE(shot.has_value());
      EXPECT_TRUE(*shot == expected) << "after " << k << " steps: " << figures_test::Differences(*shot, expected);
    }
  }
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(CallsIn(drawing.X().Title(drawing.Window())), 6u);

  // Space goes on at full speed to the whole star.
  drawing.Press("space");
  const std::string done =
      drawing.WaitForTitle([](const std::string& t) { return t.find("complete | Enter ends") != std::string::npos; });
  EXPECT_EQ(done, "branches: 19607 of 19607 drawn (100%), complete | Enter ends");
  const drawing::Raster whole = support::Replay(FirstCalls(19607, "branches", typed));
  shot = drawing.X().WaitForPicture(drawing.Window(), whole);
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(*shot == whole) << figures_test::Differences(*shot, whole);
  drawing.Pty().Send("\r");
  EXPECT_EQ(drawing.Pty().Wait(), 0);
}

// RECURSIONS_PACE=<calls a second>: the title tells the pace as the window
// maps, and the drawing keeps to it from its first call.
class StartedAtAPace : public testing::TestWithParam<int> {};

TEST_P(StartedAtAPace, DrawsNoFasterFromTheFirstCall) {
  const int rate = GetParam();
  const auto start = Clock::now();
  LongDrawing drawing("circles", kTyped, std::to_string(rate));
  REQUIRE_WINDOW(drawing);
  const std::string mapped = drawing.X().Title(drawing.Window());
  EXPECT_NE(mapped.find(", " + std::to_string(rate) + " calls/s | Space pause, - slower, + faster"), std::string::npos)
      << mapped;
  EXPECT_EQ(RateIn(mapped), static_cast<std::uint64_t>(rate)) << mapped;
  const std::string moving = drawing.WaitForTitle([](const std::string& t) { return CallsIn(t) >= 3; });
  EXPECT_GE(CallsIn(moving), 3u) << moving;
  std::this_thread::sleep_for(milliseconds(500));
  const std::uint64_t reached = CallsIn(drawing.X().Title(drawing.Window()));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_LE(static_cast<double>(reached), rate * seconds + 2) << reached << " calls in " << seconds << " s";
  EXPECT_TRUE(drawing.Pty().Running());
}

INSTANTIATE_TEST_SUITE_P(Rates, StartedAtAPace, testing::Values(4, 64));

// Paused, the window still answers: the close button ends the run with 255.
TEST(WindowPace, ClosingThePausedWindowEndsTheRunWith255) {
  if (figures_test::NoDisplayHere()) GTEST_SKIP() << "no X server: DISPLAY is not set";
  const std::unique_ptr<LongDrawing> paused = PausedOnTheWay();
  ASSERT_NE(paused, nullptr) << "five drawings were complete before Space reached them";
  LongDrawing& drawing = *paused;
  REQUIRE_WINDOW(drawing);
  ASSERT_TRUE(drawing.Paused());
  drawing.X().RequestClose(drawing.Window());
  EXPECT_EQ(drawing.Pty().Wait(), 255);
}

}  // namespace
