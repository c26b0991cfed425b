// The pace steps of a drawing in its window and the title that tells its
// progress, and the pacer that holds the drawing calls to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drawing/pacer.hpp"

namespace {

using drawing::pace::CallInterval;
using drawing::pace::CallsPerSecond;
using drawing::pace::ExpectedCalls;
using drawing::pace::Progress;
using drawing::pace::Stage;
using drawing::pace::TitleText;

TEST(PaceSteps, ADozenStepsFromFullSpeedToAFewCallsASecond) {
  int step = drawing::pace::kFullSpeed;
  for (int press = 0; press < 12; ++press) step = drawing::pace::Slower(step);
  EXPECT_EQ(step, drawing::pace::kSlowest);
  EXPECT_EQ(drawing::pace::Slower(step), drawing::pace::kSlowest);
  EXPECT_EQ(CallsPerSecond(drawing::pace::kSlowest), 4u);
  EXPECT_EQ(CallInterval(drawing::pace::kSlowest), std::chrono::milliseconds(250));
  // Each step the same factor.
  for (int s = 1; s < drawing::pace::kSlowest; ++s) EXPECT_EQ(CallsPerSecond(s), 2 * CallsPerSecond(s + 1)) << s;
  for (int press = 0; press < 12; ++press) step = drawing::pace::Faster(step);
  EXPECT_EQ(step, drawing::pace::kFullSpeed);
  EXPECT_EQ(drawing::pace::Faster(step), drawing::pace::kFullSpeed);
}

TEST(ExpectedCalls, TheFourFiguresTotals) {
  EXPECT_EQ(ExpectedCalls(12, 5, 1), 60);       // polygons: 12 levels of 5 sides
  EXPECT_EQ(ExpectedCalls(10, 1, 4), 349525);   // circles: (4^10 - 1) / 3
  EXPECT_EQ(ExpectedCalls(5, 14, 14), 579194);  // branches: 14 + 14^2 + ... + 14^5
  EXPECT_EQ(ExpectedCalls(5, 20, 20), 3368420);
  EXPECT_EQ(ExpectedCalls(395, 4, 1), 1580);  // squares: four sides a figure
  EXPECT_EQ(ExpectedCalls(0, 4, 1), 0);       // nothing drawn
  EXPECT_EQ(ExpectedCalls(-3, 4, 1), 0);
  EXPECT_EQ(ExpectedCalls(5, 0, 0), 0);  // branches with no branch
  EXPECT_EQ(ExpectedCalls(5, -2, -2), 0);
  EXPECT_TRUE(std::isinf(ExpectedCalls(792, 1, 4)));  // beyond any count
}

TEST(TitleText, TellsTheProgressAndTheKeysOfEachStage) {
  Progress p;
  p.program = "circles";
  p.calls = 1234;
  p.total = 349525;
  EXPECT_EQ(TitleText(p), "circles: 1234 of 349525 drawn (0%) | Space pause, - slower, + faster");
  p.calls = 174763;
  p.paused = true;
  EXPECT_EQ(TitleText(p),
            "circles: 174763 of 349525 drawn (50%), paused | Space go on, . one more, - slower, + faster");
  p.step = 12;
  EXPECT_EQ(TitleText(p),
            "circles: 174763 of 349525 drawn (50%), paused, 4 calls/s | Space go on, . one more, - slower, + faster");
  p.paused = false;
  p.step = 1;
  EXPECT_EQ(TitleText(p), "circles: 174763 of 349525 drawn (50%), 8192 calls/s | Space pause, - slower, + faster");
  p.calls = 349524;  // one call short is not all of it
  EXPECT_EQ(TitleText(p), "circles: 349524 of 349525 drawn (99%), 8192 calls/s | Space pause, - slower, + faster");
  // The recursion's depth while it draws.
  p.depth = 7;
  EXPECT_EQ(TitleText(p),
            "circles: 349524 of 349525 drawn (99%), depth 7, 8192 calls/s | Space pause, - slower, + faster");
  p.paused = true;
  EXPECT_EQ(TitleText(p),
            "circles: 349524 of 349525 drawn (99%), depth 7, paused, 8192 calls/s | Space go on, . one "
            "more, - slower, + faster");
  p.paused = false;
  p.calls = 349525;
  p.depth = 0;
  p.stage = Stage::kComplete;
  EXPECT_EQ(TitleText(p), "circles: 349525 of 349525 drawn (100%), complete | Enter ends");
  p.depth = 1;  // told only while the recursion draws
  EXPECT_EQ(TitleText(p), "circles: 349525 of 349525 drawn (100%), complete | Enter ends");
  p.stage = Stage::kStopped;
  p.calls = 793;
  p.total = ExpectedCalls(793, 1, 4);
  EXPECT_EQ(TitleText(p), "circles: 793 drawn, stopped by a run-time error | Enter ends");
}

TEST(TitleText, AnUnknownOrEmptyTotalShowsTheCountAlone) {
  Progress p;
  p.program = "branches";
  p.stage = Stage::kComplete;
  EXPECT_EQ(TitleText(p), "branches: 0 drawn, complete | Enter ends");
  p.total = 0;
  EXPECT_EQ(TitleText(p), "branches: 0 drawn, complete | Enter ends");
  p.stage = Stage::kDrawing;
  p.calls = 7;
  p.total = 4.27e23;
  EXPECT_EQ(TitleText(p), "branches: 7 of 4.27e+23 drawn (0%) | Space pause, - slower, + faster");
}

TEST(StartPace, PausedOrTheCallsASecondOfAStepAndNothingElse) {
  using drawing::pace::ParseStartPace;
  using drawing::pace::StartPace;
  struct Case {
    const char* text;
    std::optional<StartPace> pace;
  };
  const Case cases[] = {
      {"paused", StartPace{0, true}},
      {"4", StartPace{12, false}},
      {"8", StartPace{11, false}},
      {"64", StartPace{8, false}},
      {"1024", StartPace{4, false}},
      {"8192", StartPace{1, false}},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"5", std::nullopt},
      {"3", std::nullopt},
      {"2", std::nullopt},
      {"8193", std::nullopt},
      {"16384", std::nullopt},
      {"04", std::nullopt},
      {"+4", std::nullopt},
      {"-4", std::nullopt},
      {" 4", std::nullopt},
      {"4 ", std::nullopt},
      {"4x", std::nullopt},
      {"4\n", std::nullopt},
      {"fast", std::nullopt},
      {"Paused", std::nullopt},
      {"paused ", std::nullopt},
      {"pause", std::nullopt},
      {"4294967300", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseStartPace(c.text), c.pace) << '"' << c.text << '"';
  // Every step slower than full speed, by its rate.
  for (int step = 1; step <= drawing::pace::kSlowest; ++step)
    EXPECT_EQ(ParseStartPace(std::to_string(CallsPerSecond(step))), (StartPace{step, false})) << step;
}

TEST(StartPace, TheRefusalIsOneLineNamingTheValueAndWhatIsTaken) {
  const std::string tail =
      "; it takes paused, or the calls a second: 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096 or 8192";
  EXPECT_EQ(drawing::pace::StartPaceRefusal("branches", "RECURSIONS_PACE", "fast"),
            "branches: RECURSIONS_PACE holds \"fast\"" + tail);
  EXPECT_EQ(drawing::pace::StartPaceRefusal("circles", "RECURSIONS_PACE", ""),
            "circles: RECURSIONS_PACE holds \"\"" + tail);
  EXPECT_EQ(drawing::pace::StartPaceRefusal("squares", "RECURSIONS_PACE", "4\n\x7F\t"),
            "squares: RECURSIONS_PACE holds \"4\\x0A\\x7F\\x09\"" + tail);
}

// A screen that keeps what it was last shown, and counts its waits; what it
// does on a wait stands for the keys typed meanwhile.
class FakeScreen final : public drawing::pace::Pacer::Screen {
 public:
  drawing::Raster picture;
  std::vector<std::uint8_t> shown = std::vector<std::uint8_t>(picture.Pixels().size());
  std::string progress;
  int rests = 0;
  int paused_rests = 0;
  std::function<void()> on_rest;
  std::function<void(drawing::pace::Pacer::Clock::duration)> on_rest_for;
  drawing::pace::Pacer* pacer = nullptr;

  std::size_t Shown(std::uint8_t colour) const {
    return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), colour));
  }

  // Whether the pen shown is exactly the circle (x, y, r) drawn alone, and
  // not empty.
  ::testing::AssertionResult PenIsTheCircle(console::Integer x, console::Integer y, std::uint16_t r) const {
    drawing::Raster alone;
    alone.DrawCircle(x, y, r);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const bool pen = shown[i] == drawing::pace::kPenColour;
      if (pen != (alone.Pixels()[i] != drawing::Raster::kBackground))
        return ::testing::AssertionFailure() << "pixel " << i << (pen ? " is in the pen" : " is not in the pen");
    }
    if (Shown(drawing::pace::kPenColour) == 0) return ::testing::AssertionFailure() << "no pen is shown";
    return ::testing::AssertionSuccess();
  }

 private:
  void TakeEvents() override {}
  void Present() override {
    const drawing::Raster::Rows rows = pacer->ChangedRows(picture);
    if (rows.first > rows.last) return;
    const std::size_t from = static_cast<std::size_t>(rows.first) * drawing::Raster::kWidth;
    const std::size_t to = static_cast<std::size_t>(rows.last + 1) * drawing::Raster::kWidth;
    for (std::size_t i = from; i < to; ++i) shown[i] = picture.Pixels()[i];
    pacer->MarkPen(shown.data(), drawing::pace::kPenColour);
  }
  void ShowProgress(const std::string& text) override { progress = text; }
  void Rest(drawing::pace::Pacer::Clock::duration time, bool paused) override {
    ++rests;
    if (paused) ++paused_rests;
    if (on_rest) on_rest();
    if (on_rest_for) on_rest_for(time);
  }
};

using Control = drawing::pace::Pacer::Control;

struct PacerTest : ::testing::Test {
  FakeScreen screen;
  drawing::pace::Pacer pacer{screen, {std::chrono::milliseconds(30), 0, std::chrono::milliseconds(250)}};

  PacerTest() { screen.pacer = &pacer; }

  void Segment(console::Integer x1, console::Integer y1, console::Integer x2, console::Integer y2) {
    pacer.DrawSegment(screen.picture, x1, y1, x2, y2);
  }
};

TEST_F(PacerTest, PausedEachOneMoreLetsExactlyOneCallThrough) {
  pacer.Expect(2, 2, 1);
  pacer.Start("squares");
  EXPECT_EQ(screen.progress, "squares: 0 of 4 drawn (0%) | Space pause, - slower, + faster");
  pacer.Press(Control::kPause);
  // Two more while the first call is held.
  screen.on_rest = [&] {
    pacer.Press(Control::kOneMore);
    pacer.Press(Control::kOneMore);
  };
  Segment(10, 10, 100, 10);
  EXPECT_EQ(screen.paused_rests, 1);
  EXPECT_EQ(screen.progress, "squares: 1 of 4 drawn (25%), paused | Space go on, . one more, - slower, + faster");
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 91u);  // the pen
  // The second goes through at once and shows as the pen, the first white.
  Segment(10, 20, 100, 20);
  EXPECT_EQ(screen.rests, 1);
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 91u);
  EXPECT_EQ(screen.Shown(drawing::Raster::kDrawingColour), 91u);
  // The third waits again, until Space goes on at full speed.
  screen.on_rest = [&] { pacer.Press(Control::kPause); };
  Segment(10, 30, 100, 30);
  EXPECT_EQ(screen.rests, 2);
  Segment(10, 40, 100, 40);
  EXPECT_EQ(screen.rests, 2);
  pacer.Complete();
  EXPECT_EQ(screen.progress, "squares: 4 of 4 drawn (100%), complete | Enter ends");
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 0u);
  EXPECT_EQ(screen.Shown(drawing::Raster::kDrawingColour), 4u * 91u);
}

TEST_F(PacerTest, BelowFullSpeedACallWaitsItsTurn) {
  pacer.Start("branches");
  drawing::pace::Pacer::Clock::duration longest{};
  screen.on_rest_for = [&](drawing::pace::Pacer::Clock::duration time) { longest = std::max(longest, time); };
  // The first call after a key is held for the time of a call at the new
  // pace, in waits no longer than that.
  for (int step = 1; step <= 3; ++step) {
    pacer.Press(Control::kSlower);
    const int rests = screen.rests;
    longest = {};
    Segment(0, 0, 9, 0);
    EXPECT_GT(screen.rests, rests) << step;
    EXPECT_LE(longest, drawing::pace::CallInterval(step)) << step;
  }
  EXPECT_EQ(screen.paused_rests, 0);
  // Back at full speed, no call waits.
  for (int step = 3; step >= 1; --step) pacer.Press(Control::kFaster);
  const int rests = screen.rests;
  for (int i = 0; i < 1000; ++i) Segment(0, 6, 9, 6);
  EXPECT_EQ(screen.rests, rests);
}

TEST_F(PacerTest, StartedPausedNothingIsDrawnUntilAKeyLetsTheFirstCallThrough) {
  pacer.Expect(3, 2, 1);
  pacer.Start("squares", {drawing::pace::kFullSpeed, true});
  EXPECT_EQ(screen.progress, "squares: 0 of 6 drawn (0%), paused | Space go on, . one more, - slower, + faster");
  // Waits before the first call, the screen still black, until "." comes.
  int waits = 0;
  screen.on_rest = [&] {
    EXPECT_EQ(screen.Shown(drawing::Raster::kBackground), screen.shown.size());
    if (++waits == 3) pacer.Press(Control::kOneMore);
  };
  pacer.AwaitFirstCall();
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(screen.paused_rests, 3);
  EXPECT_EQ(screen.Shown(drawing::Raster::kBackground), screen.shown.size());
  // The call let through is drawn; the next one waits for a key again.
  waits = 0;
  screen.on_rest = [&] {
    if (++waits == 2) pacer.Press(Control::kOneMore);
  };
  Segment(10, 10, 100, 10);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(screen.progress, "squares: 1 of 6 drawn (16%), paused | Space go on, . one more, - slower, + faster");
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 91u);
  // Space goes on at full speed: no call waits.
  screen.on_rest = [&] { pacer.Press(Control::kPause); };
  Segment(10, 20, 100, 20);
  const int rests = screen.rests;
  for (console::Integer y = 30; y < 34; ++y) Segment(10, y, 100, y);
  EXPECT_EQ(screen.rests, rests);
  pacer.Complete();
  EXPECT_EQ(screen.progress, "squares: 6 of 6 drawn (100%), complete | Enter ends");
}

TEST_F(PacerTest, StartedPausedAFigureThatDrawsNothingDoesNotWait) {
  pacer.Expect(0, 4, 1);
  pacer.Start("squares", {drawing::pace::kFullSpeed, true});
  pacer.AwaitFirstCall();
  EXPECT_EQ(screen.rests, 0);
  pacer.Complete();
  EXPECT_EQ(screen.progress, "squares: 0 drawn, complete | Enter ends");
}

TEST_F(PacerTest, StartedAtAStepTheFirstCallsWaitTheirTurn) {
  pacer.Expect(10, 1, 4);
  pacer.Start("circles", {8, false});
  EXPECT_EQ(screen.progress, "circles: 0 of 349525 drawn (0%), 64 calls/s | Space pause, - slower, + faster");
  pacer.AwaitFirstCall();  // not paused: no wait
  EXPECT_EQ(screen.rests, 0);
  const auto start = drawing::pace::Pacer::Clock::now();
  for (int i = 0; i < 4; ++i) pacer.DrawCircle(screen.picture, 320, 240, 50);
  const auto took = drawing::pace::Pacer::Clock::now() - start;
  EXPECT_EQ(screen.paused_rests, 0);
  EXPECT_GT(screen.rests, 0);
  // Four calls at 64 a second: each held its interval after it was drawn.
  EXPECT_GE(took, 3 * drawing::pace::CallInterval(8));
}

TEST_F(PacerTest, OneMoreWhileTheDrawingGoesOnChangesNothing) {
  pacer.Expect(3, 1000, 1);
  pacer.Start("squares");
  // A call held would wait until Space.
  screen.on_rest = [&] { pacer.Press(Control::kPause); };
  pacer.Press(Control::kOneMore);
  for (int i = 0; i < 1000; ++i) Segment(0, 6, 9, 6);
  EXPECT_EQ(screen.rests, 0);
  EXPECT_FALSE(pacer.Paused());
  // Space pauses, and Space again goes on.
  pacer.Press(Control::kPause);
  EXPECT_TRUE(pacer.Paused());
  pacer.Press(Control::kPause);
  EXPECT_FALSE(pacer.Paused());
  for (int i = 0; i < 1000; ++i) Segment(0, 6, 9, 6);
  EXPECT_EQ(screen.rests, 0);
}

// A key pressed between two drawing calls, as the canvas hands over those
// pressed while the run is held at an activation: the very next call is
// paced, and the pen shows no call until then, not one of the calls at
// full speed before (the last that was looked at), which may be long gone.
TEST_F(PacerTest, AKeyPressedBetweenCallsPacesTheNextAndShowsNoPenUntilThen) {
  pacer.Expect(5, 1, 4);
  pacer.Start("circles");
  const auto circle = [&](int i) {
    pacer.DrawCircle(screen.picture, static_cast<console::Integer>(20 + 2 * i), 240, 10);
  };
  for (int i = 0; i < 300; ++i) circle(i);
  EXPECT_EQ(screen.rests, 0);
  pacer.HeldBetweenCalls();
  pacer.Press(Control::kSlower);
  pacer.ShowAsItStands();
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 0u);
  EXPECT_NE(screen.progress.find(", 8192 calls/s |"), std::string::npos) << screen.progress;
  // The next call waits its turn, and shows as the pen once presented.
  circle(300);
  EXPECT_GT(screen.rests, 0);
  pacer.ShowAsItStands();
  EXPECT_TRUE(screen.PenIsTheCircle(20 + 2 * 300, 240, 10));
  const std::size_t marked = screen.Shown(drawing::pace::kPenColour);
  // Held again below full speed, every call was looked at: the pen stays.
  pacer.HeldBetweenCalls();
  pacer.Press(Control::kSlower);
  pacer.ShowAsItStands();
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), marked);
}

// A run watched at full speed, held between two calls: its last call,
// kept although the clock is looked at only now and then, shows as the pen
// while it is held, and goes back to the picture's own colour after.
TEST_F(PacerTest, AWatchedRunHeldBetweenCallsShowsItsLastCallAsThePen) {
  pacer.Expect(5, 1, 4);
  pacer.Start("circles");
  pacer.KeepEachCall(true);
  for (int i = 0; i < 300; ++i) pacer.DrawCircle(screen.picture, static_cast<console::Integer>(20 + 2 * i), 240, 10);
  EXPECT_EQ(screen.rests, 0);
  pacer.ShowAsItStands();
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 0u);
  pacer.HeldBetweenCalls();
  pacer.ShowHeld();
  ASSERT_TRUE(screen.PenIsTheCircle(20 + 2 * 299, 240, 10));
  // Going on at full speed, the next picture shows no pen.
  for (int i = 0; i < 300; ++i) pacer.DrawCircle(screen.picture, 320, 100, 5);
  pacer.ShowAsItStands();
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 0u);
}

TEST_F(PacerTest, ThePacingKeysActOnlyWhileTheRecursionDraws) {
  pacer.Start("circles");
  pacer.Stop();
  pacer.Press(Control::kPause);
  pacer.Press(Control::kSlower);
  for (int i = 0; i < 1000; ++i) {
    pacer.DrawCircle(screen.picture, 320, 240, 50);
  }
  EXPECT_EQ(screen.rests, 0);
  pacer.Stop();
  EXPECT_EQ(screen.progress.find("paused"), std::string::npos) << screen.progress;
  EXPECT_NE(screen.progress.find("stopped by a run-time error | Enter ends"), std::string::npos) << screen.progress;
  EXPECT_EQ(screen.Shown(drawing::pace::kPenColour), 0u);
}

}  // namespace
