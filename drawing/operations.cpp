// The drawing operations: the open flag, and the stop of a drawing call
// made while the screen is closed.
#include "console/console.hpp"
#include "drawing/device.hpp"
#include "drawing/drawing.hpp"

namespace drawing {

namespace {

bool g_open = false;

detail::Device& Noted(const char* name, std::initializer_list<int> arguments) {
  detail::Device& device = detail::TheDevice();
  device.Note(name, static_cast<int>(arguments.size()), arguments.begin());
  return device;
}

// A drawing call on a closed screen ends the run.
void RequireOpen() {
  if (g_open) [[likely]]
    return;
  console::WriteText("BGI Error: Graphics not initialized (use InitGraph)");
  console::EndLine();
  console::EndRun(1);
}

}  // namespace

void ExpectDrawing(Integer levels, Integer first, Integer growth) {
  detail::TheDevice().Expect(levels, first, growth);
}

void OpenGraphics() {
  detail::Device& device = Noted("OpenGraphics", {});
  if (!g_open) g_open = device.Open();
}

void MovePen(Integer x, Integer y) {
  detail::Device& device = Noted("MovePen", {x, y});
  RequireOpen();
  device.MovePen(x, y);
}

void DrawTo(Integer x, Integer y) {
  detail::Device& device = Noted("DrawTo", {x, y});
  RequireOpen();
  device.DrawTo(x, y);
}

void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) {
  detail::Device& device = Noted("DrawSegment", {x1, y1, x2, y2});
  RequireOpen();
  device.DrawSegment(x1, y1, x2, y2);
}

void DrawCircle(Integer x, Integer y, std::uint16_t r) {
  detail::Device& device = Noted("DrawCircle", {x, y, r});
  RequireOpen();
  device.DrawCircle(x, y, r);
}

void CloseGraphics() {
  detail::Device& device = Noted("CloseGraphics", {});
  if (!g_open) return;
  device.Close();
  g_open = false;
}

}  // namespace drawing
