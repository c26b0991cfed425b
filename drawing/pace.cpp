/*
 * Turns a pace step and a count of drawing calls into a rate, an interval and the title line.
 * Moving a step stops at either end of the scale, and both the interval and the title's pace come
 * from CallsPerSecond. The functions keep no state, so they can be called in any order.
 */
#include "drawing/pace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace drawing::pace {

namespace {

// At the slowest step, four calls a second.
constexpr std::uint32_t kSlowestRate = 4;

// A count of calls as digits; a total too large to write out, in three
// significant digits.
std::string Count(double value) {
  char text[32];
  if (value < 1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.3g", value);
  return text;
}

}  // namespace

int Slower(int step) { return std::min(step + 1, kSlowest); }
int Faster(int step) { return std::max(step - 1, kFullSpeed); }

std::uint32_t CallsPerSecond(int step) {
  // Step 12 gives 0 doublings, so 4 calls a second; step 1 gives 11, so 8192. The clamp keeps the
  // shift in range, and step 0 reads as step 1.
  const int doublings = kSlowest - std::clamp(step, 1, kSlowest);
  return kSlowestRate << doublings;
}

std::chrono::nanoseconds CallInterval(int step) {
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / CallsPerSecond(step);
}

double ExpectedCalls(Integer levels, Integer first, Integer growth) {
  if (levels <= 0 || first <= 0 || growth < 0) return 0;
  double level_calls = first;
  double total = 0;
  // Levels 3, first 2 and growth 4 add 2, 8 and 32, giving 42. Once the sum is infinite, further
  // levels cannot change it.
  for (int level = 1; level <= levels && !std::isinf(total); ++level) {
    total += level_calls;
    level_calls *= growth;
    if (level_calls == 0) break;
  }
  return total;
}

std::string TitleText(const Progress& p) {
  std::string text(p.program);
  text += ": " + Count(static_cast<double>(p.calls));
  if (p.total > 0 && std::isfinite(p.total)) {
    text += " of " + Count(p.total);
    const double share = std::floor(100.0 * static_cast<double>(p.calls) / p.total);
    int percent = static_cast<int>(std::clamp(share, 0.0, 100.0));
    // Rounding can lift the share of a huge total to 100 early, so 100% is kept for a full count.
    if (percent == 100 && static_cast<double>(p.calls) < p.total) percent = 99;
    text += " drawn (" + std::to_string(percent) + "%)";
  } else {
    text += " drawn";
  }
  switch (p.stage) {
    case Stage::kComplete:
      return text + ", complete | Enter ends";
    case Stage::kStopped:
      return text + ", stopped by a run-time error | Enter ends";
    case Stage::kDrawing:
      break;
  }
  if (p.paused) text += ", paused";
  if (p.step != kFullSpeed) text += ", " + std::to_string(CallsPerSecond(p.step)) + " calls/s";
  if (p.paused) return text + " | Space go on, . one more, - slower, + faster";
  return text + " | Space pause, - slower, + faster";
}

}  // namespace drawing::pace
