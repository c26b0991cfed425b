// The drawing operations: the open flag, and the stop of a drawing call
// made while the screen is closed.
#include "console/console.hpp"
#include "drawing/drawing.hpp"
#include "drawing/surface.hpp"

namespace drawing {

namespace {

bool g_open = false;
// The surface, once a call has asked for it, and whether it notes the calls.
detail::Surface* g_surface = nullptr;
bool g_notes = false;

detail::Surface& Noted(const char* name, std::initializer_list<int> arguments) {
  if (g_surface == nullptr) {
    g_surface = &detail::TheSurface();
    g_notes = g_surface->Notes();
  }
  if (g_notes) g_surface->Note(name, static_cast<int>(arguments.size()), arguments.begin());
  return *g_surface;
}

// A drawing call on a closed screen ends the run.
void RequireOpen() {
  if (g_open) [[likely]]
    return;
  console::WriteText("BGI Error: Graphics not initialized (use InitGraph)");
  console::EndLine();
  console::EndRun(1, "no window to draw in");
}

}  // namespace

detail::Surface* detail::g_straight = nullptr;

void ExpectDrawing(Integer levels, Integer first, Integer growth) {
  detail::TheSurface().Expect(levels, first, growth);
}

void OpenGraphics() {
  detail::Surface& surface = Noted("OpenGraphics", {});
  if (!g_open) g_open = surface.Open();
  if (g_open && !g_notes) detail::g_straight = &surface;
}

void detail::NotedMovePen(Integer x, Integer y) {
  detail::Surface& surface = Noted("MovePen", {x, y});
  RequireOpen();
  surface.MovePen(x, y);
}

void detail::NotedDrawTo(Integer x, Integer y) {
  detail::Surface& surface = Noted("DrawTo", {x, y});
  RequireOpen();
  surface.DrawTo(x, y);
}

void detail::NotedDrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) {
  detail::Surface& surface = Noted("DrawSegment", {x1, y1, x2, y2});
  RequireOpen();
  surface.DrawSegment(x1, y1, x2, y2);
}

void detail::NotedDrawCircle(Integer x, Integer y, std::uint16_t r) {
  detail::Surface& surface = Noted("DrawCircle", {x, y, r});
  RequireOpen();
  surface.DrawCircle(x, y, r);
}

void CloseGraphics() {
  detail::Surface& surface = Noted("CloseGraphics", {});
  if (!g_open) return;
  detail::g_straight = nullptr;
  surface.Close();
  g_open = false;
}

}  // namespace drawing
