// figure_picture: the picture a figure program draws, as a PNG file.
//
//   figure_picture <traced program> <picture.png> <line>...
//
// Runs the program's traced build with the lines on its standard input (a
// final Enter added), replays the drawing calls it made into the project's
// raster and writes that raster as a black and white PNG. With
// FIGURE_PICTURE_CALLS=<n> in the environment, only its first n drawing
// calls (lines and circles; the pen's moves are not counted) are replayed:
// the picture as it stood after them; with FIGURE_PICTURE_FROM=<n>, the
// drawing calls before the n-th (counted from 0) are left out too (the pen
// still moves as they moved it): what the calls from there on drew.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.hpp"
#include "support/trace.hpp"
#include "tools/png_writer.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: figure_picture <traced program> <picture.png> <line>...\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string picture = argv[2];
  support::RunOptions options;
  for (int i = 3; i < argc; ++i) options.input += std::string(argv[i]) + "\n";
  options.input += "\n";
  const std::string trace = picture + ".trace";
  std::remove(trace.c_str());
  options.env = {{"DRAWING_TRACE", trace}};
  const support::RunResult run = support::Run(program, options);
  if (run.exit_code != 0) {
    std::fprintf(stderr, "%s ended with %d:\n%s%s\n", program.c_str(), run.exit_code, run.out.c_str(), run.err.c_str());
    return 1;
  }
  std::vector<support::TraceCall> calls = support::ReadTrace(trace);
  if (const char* first = std::getenv("FIGURE_PICTURE_CALLS")) {
    long left = std::strtol(first, nullptr, 10);
    std::size_t kept = 0;
    while (kept < calls.size()) {
      const auto kind = calls[kept].kind;
      const bool drawn = kind == support::TraceCall::Kind::kDrawTo || kind == support::TraceCall::Kind::kSegment ||
                         kind == support::TraceCall::Kind::kCircle;
      if (drawn && left-- <= 0) break;
      ++kept;
    }
    calls.resize(kept);
  }
  if (const char* from = std::getenv("FIGURE_PICTURE_FROM")) {
    long skip = std::strtol(from, nullptr, 10);
    std::vector<support::TraceCall> kept;
    for (const support::TraceCall& call : calls) {
      const auto kind = call.kind;
      const bool drawn = kind == support::TraceCall::Kind::kDrawTo || kind == support::TraceCall::Kind::kSegment ||
                         kind == support::TraceCall::Kind::kCircle;
      if (!drawn || skip-- <= 0) {
        kept.push_back(call);
      } else if (kind == support::TraceCall::Kind::kDrawTo) {
        kept.push_back(support::TraceCall::Move(call.x1, call.y1));
      }
    }
    calls = kept;
  }
  const drawing::Raster raster = support::Replay(calls);
  std::remove(trace.c_str());
  const auto png = pictures::PngWriter::Encode(raster.Width(), raster.Height(), [&](int x, int y) {
    return raster.ColourAt(x, y) != drawing::Raster::kBackground;
  });
  if (!pictures::PngWriter::Save(picture, png)) {
    std::fprintf(stderr, "cannot write %s\n", picture.c_str());
    return 1;
  }
  return 0;
}
