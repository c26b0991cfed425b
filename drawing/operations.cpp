// The drawing operations: the open flag, and the stop of a drawing call
// made while the screen is closed.
#include "console/console.hpp"
#include "drawing/device.hpp"
#include "drawing/drawing.hpp"

namespace drawing {

namespace {

bool g_open = false;
// The device, once a call has asked for it, and whether it notes the calls.
detail::Device* g_device = nullptr;
bool g_notes = false;

detail::Device& Noted(const char* name, std::initializer_list<int> arguments) {
  if (g_device == nullptr) {
    g_device = &detail::TheDevice();
    g_notes = g_device->Notes();
  }
  if (g_notes) g_device->Note(name, static_cast<int>(arguments.size()), arguments.begin());
  return *g_device;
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

detail::Device* detail::g_straight = nullptr;

void ExpectDrawing(Integer levels, Integer first, Integer growth) { detail::TheDevice().Expect(levels, first, growth); }

void OpenGraphics() {
  detail::Device& device = Noted("OpenGraphics", {});
  if (!g_open) g_open = device.Open();
  if (g_open && !g_notes) detail::g_straight = &device;
}

void detail::NotedMovePen(Integer x, Integer y) {
  detail::Device& device = Noted("MovePen", {x, y});
  RequireOpen();
  device.MovePen(x, y);
}

void detail::NotedDrawTo(Integer x, Integer y) {
  detail::Device& device = Noted("DrawTo", {x, y});
  RequireOpen();
  device.DrawTo(x, y);
}

void detail::NotedDrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) {
  detail::Device& device = Noted("DrawSegment", {x1, y1, x2, y2});
  RequireOpen();
  device.DrawSegment(x1, y1, x2, y2);
}

void detail::NotedDrawCircle(Integer x, Integer y, std::uint16_t r) {
  detail::Device& device = Noted("DrawCircle", {x, y, r});
  RequireOpen();
  device.DrawCircle(x, y, r);
}

void CloseGraphics() {
  detail::Device& device = Noted("CloseGraphics", {});
  if (!g_open) return;
  detail::g_straight = nullptr;
  device.Close();
  g_open = false;
}

}  // namespace drawing
