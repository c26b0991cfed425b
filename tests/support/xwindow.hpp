// A program's window as the X server in $DISPLAY shows it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drawing/raster.hpp"

namespace support {

// True when an X server answers on $DISPLAY.
bool XServerAvailable();

class XScreen {
 public:
  // Connects to $DISPLAY; throws std::runtime_error when it cannot. While
  // connected, the server does not start afresh under a program's window:
  // connect before starting the program.
  XScreen();
  ~XScreen();
  XScreen(const XScreen&) = delete;
  XScreen& operator=(const XScreen&) = delete;

  // The window on view titled with this name (alone, or followed by ": "
  // and the drawing's progress), of the process `pid` when it is not
  // 0 (told by _NET_WM_PID, so tests running side by side keep apart),
  // waiting up to `timeout` for it to appear; 0 when none does.
  unsigned long FindWindow(const std::string& title, int pid = 0,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  // The window's 640 x 480 contents from its top left corner, each pixel's
  // colour mapped back to its colour number (a colour not in the palette
  // reads as 255); nothing when the window cannot be read.
  std::optional<drawing::Raster> Capture(unsigned long window);

  // A part of the window, `width` x `height` pixels from (x, y), as colour
  // numbers mapped as Capture maps them, row by row; nothing when it cannot
  // be read.
  struct Area {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> colours;
    std::uint8_t At(int x, int y) const {
      return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
  };
  std::optional<Area> CaptureArea(unsigned long window, int x, int y, int width, int height);

  // Waits up to `timeout` until the window shows `expected`; the last
  // capture (empty when none succeeded).
  std::optional<drawing::Raster> WaitForPicture(unsigned long window, const drawing::Raster& expected,
                                                std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

  // The window's title as shown; empty when it cannot be read.
  std::string Title(unsigned long window);
  // The window's size in pixels; (0, 0) when it cannot be read.
  std::pair<int, int> Size(unsigned long window);

  // Asks the window to close, as its close button does (WM_DELETE_WINDOW).
  void RequestClose(unsigned long window);

 private:
  void* display_ = nullptr;
};

}  // namespace support
