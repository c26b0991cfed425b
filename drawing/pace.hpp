// The pace of a drawing in its window and the progress its title tells:
// plain functions of a few numbers, apart from the window that uses them.
//
// A drawing starts at full speed (step 0). Each step slower halves the rate
// of drawing calls, down to kSlowest, a few calls a second; each step faster
// doubles it, up to full speed again.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/integer.hpp"

namespace drawing::pace {

using console::Integer;

inline constexpr int kFullSpeed = 0;
inline constexpr int kSlowest = 12;

int Slower(int step);
int Faster(int step);
// Drawing calls a second at a step slower than full speed.
std::uint32_t CallsPerSecond(int step);
// The time from one drawing call to the next at that step.
std::chrono::nanoseconds CallInterval(int step);

// The drawing calls of a figure whose first of `levels` levels makes `first`
// calls and each further level `growth` times as many as the one before; 0
// when it draws nothing. A total beyond a double's range reads as infinity.
double ExpectedCalls(Integer levels, Integer first, Integer growth);

enum class Stage {
  kDrawing,   // the recursion draws
  kComplete,  // the drawing is done; the program waits for Enter
  kStopped,   // a run-time error ended the drawing; the picture is held
};

struct Progress {
  std::string_view program;
  std::uint64_t calls = 0;  // drawing calls made so far
  double total = -1;        // the calls expected in all; below 0 (or infinite) when not known
  Stage stage = Stage::kDrawing;
  bool paused = false;
  int step = kFullSpeed;
};

// The window's title: the program, how far its drawing has got, and the keys
// that act at this stage, e.g.
//   "circles: 1234 of 349525 drawn (0%) | Space pause, - slower, + faster".
std::string TitleText(const Progress& progress);

}  // namespace drawing::pace
