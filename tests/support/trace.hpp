// The drawing calls of a figure program's traced build (<name>_traced, which
// writes them to the file named by DRAWING_TRACE), read back for a test.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/raster.hpp"

namespace support {

struct TraceCall {
  enum class Kind { kOpen, kMove, kDrawTo, kSegment, kCircle, kClose };
  Kind kind = Kind::kOpen;
  // MovePen and DrawTo: (x1, y1). DrawSegment: (x1, y1) to (x2, y2).
  // DrawCircle: centre (x1, y1), radius r (0 to 65535).
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int r = 0;

  static TraceCall Open() { return {Kind::kOpen}; }
  static TraceCall Close() { return {Kind::kClose}; }
  static TraceCall Move(int x, int y) { return {Kind::kMove, x, y}; }
  static TraceCall DrawTo(int x, int y) { return {Kind::kDrawTo, x, y}; }
  static TraceCall Segment(int x1, int y1, int x2, int y2) { return {Kind::kSegment, x1, y1, x2, y2}; }
  static TraceCall Circle(int x, int y, int r) { return {Kind::kCircle, x, y, 0, 0, r}; }

  friend bool operator==(const TraceCall&, const TraceCall&) = default;
};

// As the trace file writes it: "DrawTo 320 100".
std::string ToString(const TraceCall& call);
void PrintTo(const TraceCall& call, std::ostream* os);

// Reads a trace file; a missing file is an empty trace. A line that is not a
// drawing call throws std::runtime_error.
std::vector<TraceCall> ReadTrace(const std::string& path);

std::size_t CountCalls(const std::vector<TraceCall>& calls, TraceCall::Kind kind);

// The picture the calls leave: each OpenGraphics clears the raster, the
// drawing calls draw into it.
void Replay(const std::vector<TraceCall>& calls, drawing::Raster& raster);
drawing::Raster Replay(const std::vector<TraceCall>& calls);

}  // namespace support
