/*
 * Turns the text trace of drawing calls into TraceCall values and back, and draws a list of them
 * into a raster. One table ties a call's name to its kind and its number of arguments: the reader
 * searches it by name and the writer by kind, so both keep to the same format. Replay takes the
 * calls in list order, since the pen position and each clearing depend on what came before.
 */
#include "support/trace.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "console/integer.hpp"

namespace support {

namespace {

struct Form {
  const char* name;
  TraceCall::Kind kind;
  // At most 4, the size of the arrays that ToString and ReadTrace keep the numbers in.
  int arguments;
};

constexpr Form kForms[] = {
    {"OpenGraphics", TraceCall::Kind::kOpen, 0}, {"MovePen", TraceCall::Kind::kMove, 2},
    {"DrawTo", TraceCall::Kind::kDrawTo, 2},     {"DrawSegment", TraceCall::Kind::kSegment, 4},
    {"DrawCircle", TraceCall::Kind::kCircle, 3}, {"CloseGraphics", TraceCall::Kind::kClose, 0},
};

console::Integer Coordinate(int value) { return console::LowWord(value); }

}  // namespace

std::string ToString(const TraceCall& call) {
  for (const Form& form : kForms) {
    if (form.kind != call.kind) continue;
    std::string text = form.name;
    // The third number is the radius for a circle and x2 otherwise: Circle(320, 100, 50) gives
    // "DrawCircle 320 100 50".
    const int values[4] = {call.x1, call.y1, call.kind == TraceCall::Kind::kCircle ? call.r : call.x2, call.y2};
    for (int i = 0; i < form.arguments; ++i) text += " " + std::to_string(values[i]);
    return text;
  }
  return "?";
}

void PrintTo(const TraceCall& call, std::ostream* os) { *os << ToString(call); }

std::vector<TraceCall> ReadTrace(const std::string& path) {
  std::vector<TraceCall> calls;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if (name == f.name) form = &f;
    // An empty line ends here too, as its name stays empty and matches no form.
    if (form == nullptr) throw std::runtime_error("not a drawing call in " + path + ": " + line);
    int values[4] = {};
    for (int i = 0; i < form->arguments; ++i)
      if (!(words >> values[i])) throw std::runtime_error("a drawing call cut short in " + path + ": " + line);
    std::string extra;
    if (words >> extra) throw std::runtime_error("a drawing call with more arguments in " + path + ": " + line);
    // Numbers the call does not have stay 0, so "DrawTo 320 100" read back compares equal to
    // TraceCall::DrawTo(320, 100).
    TraceCall call{form->kind, values[0], values[1]};
    if (form->kind == TraceCall::Kind::kCircle) {
      call.r = values[2];
    } else {
      call.x2 = values[2];
      call.y2 = values[3];
    }
    calls.push_back(call);
  }
  return calls;
}

std::size_t CountCalls(const std::vector<TraceCall>& calls, TraceCall::Kind kind) {
  std::size_t count = 0;
  for (const TraceCall& call : calls) count += call.kind == kind ? 1 : 0;
  return count;
}

void Replay(const std::vector<TraceCall>& calls, drawing::Raster& raster) {
  for (const TraceCall& c : calls) {
    switch (c.kind) {
      case TraceCall::Kind::kOpen:
        raster.Clear();
        break;
      case TraceCall::Kind::kMove:
        raster.MovePen(Coordinate(c.x1), Coordinate(c.y1));
        break;
      case TraceCall::Kind::kDrawTo:
        raster.DrawTo(Coordinate(c.x1), Coordinate(c.y1));
        break;
      case TraceCall::Kind::kSegment:
        raster.DrawSegment(Coordinate(c.x1), Coordinate(c.y1), Coordinate(c.x2), Coordinate(c.y2));
        break;
      case TraceCall::Kind::kCircle:
        // Radii from 0 to 65535 pass unchanged; the cast would turn 65536 into 0.
        raster.DrawCircle(Coordinate(c.x1), Coordinate(c.y1), static_cast<std::uint16_t>(c.r));
        break;
      // Closing leaves the raster alone, so the finished picture can still be compared.
      case TraceCall::Kind::kClose:
        break;
    }
  }
}

drawing::Raster Replay(const std::vector<TraceCall>& calls) {
  drawing::Raster raster;
  Replay(calls, raster);
  return raster;
}

}  // namespace support
