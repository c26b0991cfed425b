// The graphics screen of the figure programs: 640 x 480 pixels, 16 colours,
// white lines on black, clipped at the screen's edges.
//
// A figure program calls OpenGraphics once after its dialogue, draws while
// its recursion runs, waits for Enter with the drawing on view and calls
// CloseGraphics once. A drawing call while the screen is closed writes
// "BGI Error: Graphics not initialized (use InitGraph)" and a line end on the
// console and ends the run with exit code 1.
//
// Three builds give these operations. `drawing` shows the screen as a window
// titled with the program's name (window.cpp): the drawing appears while it
// is made, stays on view during WaitForEnter, where Enter typed in the window
// ends the wait too, and closing the window ends the run with exit code 255.
// With no display to show a window on, OpenGraphics fails silently. In the
// browser build `drawing` shows it on the canvas of the program's web page
// instead (canvas.cpp), with the window's keys; opening fails when the page
// has no canvas. `drawing_trace` shows nothing and writes every call to the
// file named by DRAWING_TRACE (trace.cpp).
#pragma once

#include <cstdint>

#include "console/integer.hpp"
#include "drawing/surface.hpp"

namespace drawing {

using console::Integer;

namespace detail {
// The surface while the screen is open and the surface does not note the
// calls, else null: the drawing calls then go to it straight (inline, as the
// figures make them by the million). Otherwise they take the whole way, in
// operations.cpp.
extern Surface* g_straight;
void NotedMovePen(Integer x, Integer y);
void NotedDrawTo(Integer x, Integer y);
void NotedDrawSegment(Integer x1, Integer y1, Integer x2, Integer y2);
void NotedDrawCircle(Integer x, Integer y, std::uint16_t r);
}  // namespace detail

// Tells the window, before OpenGraphics, how many drawing calls the figure
// will make, for the progress shown in its title: `first` at the first of
// `levels` levels, and at each further level `growth` times as many as at the
// one before. Draws nothing, and the traced build does not note it.
void ExpectDrawing(Integer levels, Integer first, Integer growth);

void OpenGraphics();
inline void MovePen(Integer x, Integer y) {
  if (detail::g_straight != nullptr) [[likely]]
    detail::g_straight->MovePen(x, y);
  else
    detail::NotedMovePen(x, y);
}
inline void DrawTo(Integer x, Integer y) {
  if (detail::g_straight != nullptr) [[likely]]
    detail::g_straight->DrawTo(x, y);
  else
    detail::NotedDrawTo(x, y);
}
inline void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) {
  if (detail::g_straight != nullptr) [[likely]]
    detail::g_straight->DrawSegment(x1, y1, x2, y2);
  else
    detail::NotedDrawSegment(x1, y1, x2, y2);
}
// The radius is unsigned: an Integer radius below zero arrives as r + 65536.
inline void DrawCircle(Integer x, Integer y, std::uint16_t r) {
  if (detail::g_straight != nullptr) [[likely]]
    detail::g_straight->DrawCircle(x, y, r);
  else
    detail::NotedDrawCircle(x, y, r);
}
void CloseGraphics();

}  // namespace drawing
