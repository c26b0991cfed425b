// figure_picture: the picture a figure program draws, as a PNG file.
//
//   figure_picture <traced program> <picture.png> <line>...
//
// Runs the program's traced build with the lines on its standard input (a
// final Enter added), replays the drawing calls it made into the project's
// raster and writes that raster as a black and white PNG.
#include <cstdio>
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
  const drawing::Raster raster = support::Replay(support::ReadTrace(trace));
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
