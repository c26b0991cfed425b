// A figure program's traced build run with a dialogue piped in, and the
// drawing calls it made.
//
// How the figure programs are tested:
//   - A figure program links `drawing` (its window) and is added with
//     add_figure_program(<name> <source>) from drawing/CMakeLists.txt, which
//     also builds <name>_traced among the test tools: the same source linked
//     with `drawing_trace`, which shows nothing and writes each drawing call
//     as a line to the file named by DRAWING_TRACE (see drawing/trace.cpp).
//     DRAWING_TRACE_OPEN=fail makes its OpenGraphics fail, as with no display.
//   - tests/support/trace.hpp reads such a file back (support::ReadTrace) and
//     replays it into a drawing::Raster (support::Replay), the picture the
//     window shows.
//   - tests/support/xwindow.hpp captures a program's window from the X server
//     as a Raster, to compare with the replayed one pixel for pixel.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/trace.hpp"

namespace figures_test {

// A test name from what was typed: "-5" becomes "TypedMinus5", "$8000"
// "TypedHex8000".
inline std::string NameOf(const std::string& typed) {
  std::string name = "Typed";
  for (const char c : typed)
    name += c == '-' ? std::string("Minus") : c == '$' ? std::string("Hex") : std::string(1, c);
  return name;
}

struct TracedRun {
  support::RunResult run;
  std::vector<support::TraceCall> calls;
};

// `typed`: the lines of the dialogue; a final Enter is added. With
// `open_fails` the screen cannot be opened, as with no display.
inline TracedRun RunTraced(const std::string& program, const std::string& typed, bool open_fails = false) {
  const support::TempFile trace_file(program + ".trace");
  const std::string& trace = trace_file.Path();
  support::RunOptions options;
  options.input = typed + "\n\n";
  options.env = {{"DRAWING_TRACE", trace}};
  if (open_fails) options.env.emplace_back("DRAWING_TRACE_OPEN", "fail");
  TracedRun traced;
  traced.run = support::Run(support::TestToolPath(program + "_traced"), options);
  traced.calls = support::ReadTrace(trace);
  return traced;
}

// The calls of one kind, each made into the test's own record by `make`.
template <typename Record, typename Make>
std::vector<Record> CallsOf(const std::vector<support::TraceCall>& calls, support::TraceCall::Kind kind, Make make) {
  std::vector<Record> records;
  for (const support::TraceCall& call : calls) {
    if (call.kind == kind) records.push_back(make(call));
  }
  return records;
}

}  // namespace figures_test
