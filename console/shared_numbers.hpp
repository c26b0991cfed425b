// The numbers and names the programs and their web page share: the size and
// palette of the graphics screen, the keys of a drawing (in the window and
// on the page's canvas), the signals the page ends a program's wait for
// input with, the steps of the pace of a drawing and of the Recursion
// panel, the panel's controls, and the stages a drawing's progress tells.
//
// This file is their one source. The site's build (web/build-site.mjs)
// reads it and writes shared-numbers.js, which the page's scripts read
// (web/shared-numbers.mjs tells how): keep to the forms below, one fact a
// line, numbers in decimal or as 0x.. bytes, names in plain ASCII.
#pragma once

#include <array>
#include <cstdint>

namespace shared {

// The graphics screen, in pixels.
inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The 16 colours of the screen in their default palette.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// What a wait for the page's input ends with, beside the typed bytes (a
// count above 0) and the end of the input (0).
inline constexpr int kBreakSignal = -1;      // Ctrl-C, the break key
inline constexpr int kStopSignal = -2;       // the page's Stop control
inline constexpr int kCanvasKeySignal = -3;  // a key pressed on the canvas: the program asks for it

// The steps of a pace: full speed (step 0), then steps 1 to
// kPaceSlowestStep, each slower one half the rate of the one before, down to
// kPaceSlowestRate a second at the slowest (a drawing's calls, the Recursion
// panel's events).
inline constexpr int kPaceSlowestStep = 12;
inline constexpr int kPaceSlowestRate = 4;

// The Recursion panel's controls, by the number the page hands the program
// each one with (0: no control).
enum class PanelControl : int {
  kNone = 0,
  kPause = 1,
  kStep = 2,
  kGo = 3,
  kSlower = 4,
  kFaster = 5,
  kClose = 6,
  kOver = 7,  // on to the return of the call shown
  kOut = 8,   // on to the return of its caller
};

// The colours of a drawing beyond white on black: the pen, the last line
// or circle while the drawing goes slowly, in yellow; and on the page, the
// part of the picture a chosen activation draws, lit in the pen's yellow
// where it is drawn and in dark blue where it is still to come, the rest
// dimmed to dark grey.
inline constexpr int kPenColour = 14;
inline constexpr int kToDrawColour = 1;
inline constexpr int kDimmedColour = 8;

// The colours of the depths, the outermost first, round and round: the
// picture coloured by depth, and the tree's and the overview's rows.
inline constexpr std::array<int, 14> kDepthColours = {12, 14, 10, 11, 9, 13, 15, 6, 2, 3, 5, 4, 1, 7};

// What the page asks of the record of a figure's calls
// (drawing/picture_calls.hpp), by the number it hands the program with.
enum class PictureQuery : int {
  kNone = 0,
  kLight = 1,    // the share of the picture of the activation entered at an event
  kDepths = 2,   // the picture coloured by depth
  kNearest = 3,  // the drawing call nearest a point
  kOpenAt = 4,   // the entry of the activation so deep open at an event
};

// The stage of a drawing, as its progress tells it, by the number the page
// is handed it with.
enum class ProgressStage : int {
  kDrawing = 0,   // the recursion draws
  kComplete = 1,  // the drawing is done; the program waits for Enter
  kStopped = 2,   // a run-time error ended the drawing; the picture is held
};

// The keys of a drawing, by the number the page hands the program each one
// with (0: no key).
enum class DrawingKey : int {
  kNone = 0,
  kEnter = 1,
  kEscape = 2,
  kPause = 3,
  kSlower = 4,
  kFaster = 5,
  kOneMore = 6,
};

// Each key of a drawing: its name (the page's message and the data-key of
// its button), the characters typed for it, and the one named key (as a web
// page's KeyboardEvent.key names it) that presses it too.
struct DrawingKeyPress {
  DrawingKey key;
  const char* name;
  const char* characters;
  const char* named;
};

inline constexpr std::array<DrawingKeyPress, 6> kDrawingKeys = {{
    {DrawingKey::kEnter, "enter", "", "Enter"},
    {DrawingKey::kEscape, "escape", "", "Escape"},
    {DrawingKey::kPause, "pause", " ", ""},
    {DrawingKey::kSlower, "slower", "-", ""},
    {DrawingKey::kFaster, "faster", "+=", ""},
    {DrawingKey::kOneMore, "one-more", ".", "ArrowRight"},
}};

// The key of a drawing a typed character presses; kNone for any other.
constexpr DrawingKey DrawingKeyOf(char typed) {
  for (const DrawingKeyPress& press : kDrawingKeys) {
    for (const char* c = press.characters; *c != '\0'; ++c) {
      if (*c == typed) return press.key;
    }
  }
  return DrawingKey::kNone;
}

// The key of a drawing a named key presses; kNone for any other.
constexpr DrawingKey DrawingKeyNamed(const char* named) {
  for (const DrawingKeyPress& press : kDrawingKeys) {
    const char* a = press.named;
    const char* b = named;
    while (*a != '\0' && *a == *b) {
      ++a;
      ++b;
    }
    if (press.named[0] != '\0' && *a == '\0' && *b == '\0') return press.key;
  }
  return DrawingKey::kNone;
}

}  // namespace shared
