// The pace steps of a drawing in its window and the title that tells its
// progress.
#include "drawing/pace.hpp"

#include <gtest/gtest.h>

#include <cmath>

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
  EXPECT_EQ(ExpectedCalls(12, 5, 1), 60);               // polygons: 12 levels of 5 sides
  EXPECT_EQ(ExpectedCalls(10, 1, 4), 349525);           // circles: (4^10 - 1) / 3
  EXPECT_EQ(ExpectedCalls(5, 14, 14), 579194);          // branches: 14 + 14^2 + ... + 14^5
  EXPECT_EQ(ExpectedCalls(5, 20, 20), 3368420);
  EXPECT_EQ(ExpectedCalls(395, 4, 1), 1580);            // squares: four sides a figure
  EXPECT_EQ(ExpectedCalls(0, 4, 1), 0);                 // nothing drawn
  EXPECT_EQ(ExpectedCalls(-3, 4, 1), 0);
  EXPECT_EQ(ExpectedCalls(5, 0, 0), 0);                 // branches with no branch
  EXPECT_EQ(ExpectedCalls(5, -2, -2), 0);
  EXPECT_TRUE(std::isinf(ExpectedCalls(792, 1, 4)));    // beyond any count
}

TEST(TitleText, TellsTheProgressAndTheKeysOfEachStage) {
  Progress p;
  p.program = "circles";
  p.calls = 1234;
  p.total = 349525;
  EXPECT_EQ(TitleText(p), "circles: 1234 of 349525 drawn (0%) | Space pause, - slower, + faster");
  p.calls = 174763;
  p.paused = true;
  EXPECT_EQ(TitleText(p), "circles: 174763 of 349525 drawn (50%), paused | Space go on, . one more, - slower, + faster");
  p.step = 12;
  EXPECT_EQ(TitleText(p),
            "circles: 174763 of 349525 drawn (50%), paused, 4 calls/s | Space go on, . one more, - slower, + faster");
  p.paused = false;
  p.step = 1;
  EXPECT_EQ(TitleText(p), "circles: 174763 of 349525 drawn (50%), 8192 calls/s | Space pause, - slower, + faster");
  p.calls = 349524;  // one call short is not all of it
  EXPECT_EQ(TitleText(p), "circles: 349524 of 349525 drawn (99%), 8192 calls/s | Space pause, - slower, + faster");
  p.calls = 349525;
  p.stage = Stage::kComplete;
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

}  // namespace
