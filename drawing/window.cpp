// The screen as a window on the desktop (SDL2).
//
// The picture is drawn into a Raster; the window shows it at a steady frame
// rate while the recursion draws, and whenever it changes while the screen
// console waits for a key. The window is titled with the program's name, is
// 640 x 480 at first and may be resized: the picture is scaled by whole
// numbers with sharp pixels. Closing the window ends the run at once with
// exit code 255. Enter in the window ends a wait for Enter, as on the
// terminal; Ctrl+Break there is the break key.
//
// There is no window to open when there is no display: with neither DISPLAY
// nor WAYLAND_DISPLAY set, or when SDL finds only its offscreen or dummy
// drivers, which count as a display only when SDL_VIDEODRIVER names them.
// With DISPLAY set the window is an X window, and no other kind of display
// is tried.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "drawing/device.hpp"
#include "drawing/raster.hpp"

namespace drawing::detail {

namespace {

// While the recursion draws, the picture is shown every kFrameMs, or less
// often when showing it is slow (a desktop with no graphics acceleration):
// then the time between frames is kSlowFrameFactor times what the last frame
// took, which keeps the share of showing near a twentieth. The clock is
// looked at once every kCallsPerLook drawing calls.
constexpr std::uint64_t kFrameMs = 40;
constexpr std::uint64_t kSlowFrameFactor = 20;
constexpr unsigned kCallsPerLook = 256;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A Wayland display the client library can find: an absolute path, or a name
// under XDG_RUNTIME_DIR (without it the library only complains).
bool WaylandNamed() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  return *name == '/' || Set("XDG_RUNTIME_DIR");
}

class WindowDevice final : public Device, public console::ScreenCompanion {
 public:
  WindowDevice() : colours_(static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight) {}

  bool Open() override {
    if (!StartVideo()) return false;
    if (!CreateWindow()) {
      Release();
      return false;
    }
    ResetPicture();
    console::AttachCompanion(this);
    return true;
  }

  void MovePen(Integer x, Integer y) override { raster_.MovePen(x, y); }
  void DrawTo(Integer x, Integer y) override {
    raster_.DrawTo(x, y);
    Count();
  }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) override {
    raster_.DrawSegment(x1, y1, x2, y2);
    Count();
  }
  void DrawCircle(Integer x, Integer y, std::uint16_t r) override {
    raster_.DrawCircle(x, y, r);
    Count();
  }

  void Close() override {
    console::AttachCompanion(nullptr);
    Release();
  }

  // While the screen console waits for a key.
  void Poll(std::string& keys) override {
    HandleEvents();
    Present();
    keys += typed_;
    typed_.clear();
  }

 private:
  void Count() {
    if (++calls_ < kCallsPerLook) [[likely]]
      return;
    calls_ = 0;
    const std::uint64_t now = SDL_GetTicks64();
    if (now - last_frame_ < frame_ms_) return;
    HandleEvents();
    Present();
    last_frame_ = SDL_GetTicks64();
    frame_ms_ = std::max(kFrameMs, (last_frame_ - now) * kSlowFrameFactor);
  }

  void HandleEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      switch (event.type) {
        case SDL_QUIT:
          console::EndRun(255);
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) console::EndRun(255);
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            exposed_ = true;
          break;
        case SDL_KEYDOWN: {
          const SDL_Keysym key = event.key.keysym;
          if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) typed_.push_back('\r');
          if ((key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE) && (key.mod & KMOD_CTRL) != 0)
            console::NoteBreak();
          break;
        }
        default:
          break;
      }
    }
  }

  // SDL's video, on a display that can show a window.
  static bool StartVideo() {
    const bool driver_asked = Set("SDL_VIDEODRIVER");
    if (!driver_asked) {
      // The desktop named by the environment, X first, and no other tried.
      if (Set("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
      else if (WaylandNamed())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
      else
        return false;
    }
    // With no session bus named, the bus library would start one by running
    // dbus-launch; the window needs none (it asks for no screen saver
    // inhibition and no input method).
    if (!Set("DBUS_SESSION_BUS_ADDRESS")) setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
    // Nor does it take text, so X's compose tables, read at start for typed
    // text alone, are not read.
    if (!Set("XCOMPOSEFILE")) setenv("XCOMPOSEFILE", "/dev/null", 1);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the break key is the console's
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool no_display =
        driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (no_display && !driver_asked) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    return true;
  }

  // The window, its renderer and the texture that holds the picture.
  bool CreateWindow() {
    window_ = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               Raster::kWidth, Raster::kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return false;
    // One 640 x 480 picture, scaled by whole numbers: copying it into the
    // window's own surface is quick, and far quicker to start than a
    // graphics card's renderer (and than OpenGL done in software, where
    // there is no card).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) return false;
    SDL_RenderSetLogicalSize(renderer_, Raster::kWidth, Raster::kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Raster::kWidth,
                                 Raster::kHeight);
    return texture_ != nullptr;
  }

  // The cleared screen, shown.
  void ResetPicture() {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      const Rgb c = kPalette[i];
      argb_[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    }
    raster_.Clear();
    calls_ = 0;
    frame_ms_ = kFrameMs;
    Present();
    last_frame_ = SDL_GetTicks64();
  }

  // Brings the window up to date with the picture, if it is not.
  void Present() {
    const Raster::Rows rows = raster_.TakeChangedRows();
    if (rows.first <= rows.last) {
      const std::vector<std::uint8_t>& pixels = raster_.Pixels();
      const std::size_t from = static_cast<std::size_t>(rows.first) * Raster::kWidth;
      const std::size_t to = static_cast<std::size_t>(rows.last + 1) * Raster::kWidth;
      for (std::size_t i = from; i < to; ++i) colours_[i] = argb_[pixels[i] & 15u];
      const SDL_Rect band{0, rows.first, Raster::kWidth, rows.last - rows.first + 1};
      SDL_UpdateTexture(texture_, &band, colours_.data() + from, Raster::kWidth * 4);
    } else if (!exposed_) {
      return;
    }
    exposed_ = false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  // SDL's video stays initialised until the run ends: its display drivers
  // stay loaded, and opening again reuses them.
  void Release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  Raster raster_;
  std::vector<std::uint32_t> colours_;
  std::uint32_t argb_[16] = {};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  unsigned calls_ = 0;
  std::uint64_t last_frame_ = 0;
  std::uint64_t frame_ms_ = kFrameMs;
  bool exposed_ = false;
  std::string typed_;
};

}  // namespace

Device& TheDevice() {
  static WindowDevice device;
  return device;
}

}  // namespace drawing::detail

#if defined(__SANITIZE_ADDRESS__)
// What the desktop's own libraries keep until the end of the run is theirs:
// the leak check of a sanitizer build leaves it out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb\nleak:libGLX\nleak:libGL.so\nleak:libEGL\nleak:libLLVM\n"
         "leak:dri.so\nleak:libgallium\nleak:libwayland\n";
}
#endif
