// What stands behind the drawing operations, one of three: the window
// (window.cpp, library `drawing`), the canvas of the program's web page
// (canvas.cpp, library `drawing` of the browser build) or the trace file of
// the tests (trace.cpp, `drawing_trace`). operations.cpp keeps the open flag
// and the stop on a closed screen for all three, and hands each call to the
// one surface the program is linked with.
#pragma once

#include <cstdint>

#include "console/integer.hpp"

namespace drawing::detail {

using console::Integer;

class Surface {
 public:
  virtual ~Surface() = default;
  // Told of every call as it is made, before its effect (the trace).
  virtual void Note(const char* /*name*/, int /*count*/, const int* /*arguments*/) {}
  // Whether Note does anything; asked once, so that a surface that does not
  // listen costs the drawing calls nothing.
  virtual bool Notes() const { return false; }
  // Told how many drawing calls the figure will make (ExpectDrawing).
  virtual void Expect(Integer /*levels*/, Integer /*first*/, Integer /*growth*/) {}
  // Shows a cleared screen; false when there is nothing to show it on.
  virtual bool Open() = 0;
  // The drawing calls, on an open screen only.
  virtual void MovePen(Integer x, Integer y) = 0;
  virtual void DrawTo(Integer x, Integer y) = 0;
  virtual void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) = 0;
  virtual void DrawCircle(Integer x, Integer y, std::uint16_t r) = 0;
  virtual void Close() = 0;
};

// Defined by the surface's own file.
Surface& TheSurface();

}  // namespace drawing::detail
