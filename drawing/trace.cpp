// The drawing operations with no window, for the tests: every call is
// written as one line to the file named by DRAWING_TRACE, as it is made:
//     OpenGraphics
//     MovePen x y
//     DrawTo x y
//     DrawSegment x1 y1 x2 y2
//     DrawCircle x y r          (r from 0 to 65535)
//     CloseGraphics
// Each line goes out with its own write, so the file is complete however
// the run ends. Opening succeeds unless DRAWING_TRACE_OPEN is "fail", which
// stands for a machine with no display. Without DRAWING_TRACE nothing is
// written.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawing/surface.hpp"

namespace drawing::detail {

namespace {

class TraceSurface final : public Surface {
 public:
  TraceSurface() {
    if (const char* path = std::getenv("DRAWING_TRACE"); path != nullptr && *path != '\0')
      fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }

  bool Notes() const override { return fd_ >= 0; }

  void Note(const char* name, int count, const int* arguments) override {
    if (fd_ < 0) return;
    char line[96];
    std::size_t length = std::strlen(name);
    std::memcpy(line, name, length);
    for (int i = 0; i < count; ++i) {
      const int n = std::snprintf(line + length, sizeof line - length, " %d", arguments[i]);
      length += static_cast<std::size_t>(n);
    }
    line[length++] = '\n';
    const char* rest = line;
    while (length > 0) {
      const ssize_t written = write(fd_, rest, length);
      if (written <= 0) return;
      rest += written;
      length -= static_cast<std::size_t>(written);
    }
  }

  bool Open() override {
    const char* mode = std::getenv("DRAWING_TRACE_OPEN");
    return mode == nullptr || std::strcmp(mode, "fail") != 0;
  }
  void MovePen(Integer, Integer) override {}
  void DrawTo(Integer, Integer) override {}
  void DrawSegment(Integer, Integer, Integer, Integer) override {}
  void DrawCircle(Integer, Integer, std::uint16_t) override {}
  void Close() override {}

 private:
  int fd_ = -1;
};

}  // namespace

Surface& TheSurface() {
  static TraceSurface surface;
  return surface;
}

}  // namespace drawing::detail
