// The screen as a window on the desktop (SDL2).
//
// The picture is drawn into a Raster; the window shows it at a steady frame
// rate while the recursion draws, and whenever it changes while the screen
// console waits for a key. The window is 640 x 480 at first and may be made
// larger, never smaller: the picture is scaled by whole numbers with sharp
// pixels. Its title names the program and tells how far the drawing has got
// (drawing/pacer.hpp). Closing the window ends the run at once with exit code
// 255, and so does losing it: destroyed by another program, or the
// connection to the display broken, with one line on the console saying so.
// Enter in the window ends a wait for Enter, as on the terminal; Ctrl+Break
// there is the break key.
//
// Keys in the window while the recursion draws: Space pauses and goes on;
// "-" slows the pace a step, "+" or "=" speeds it up; while paused, "." or
// Right arrow lets exactly one more drawing call through. Below full speed
// the last line or circle drawn shows in yellow until the next one; the
// picture itself stays white on black.
//
// The drawing starts at full speed, or at the pace RECURSIONS_PACE names:
// "paused" (before the first drawing call, nothing drawn) or the calls a
// second of one of the steps, from 4 to 8192. The variable is read as the
// program starts, before its dialogue; any other value ends the run there
// with one line on standard error and exit code 2.
//
// A window larger than a whole multiple of the picture shows it centred,
// with a thin dark-grey frame around its edge in the margins.
//
// There is no window to open when there is no display: with neither DISPLAY
// nor WAYLAND_DISPLAY set, or when SDL finds only its offscreen or dummy
// drivers, which count as a display only when SDL_VIDEODRIVER names them.
// With DISPLAY set the window is an X window, and no other kind of display
// is tried. A window that cannot be opened for another cause says why on
// the standard error (too few descriptors, say), and memory that runs out
// anywhere in the window's start ends the run with error 203.
//
// Keys already down when the window opens or takes focus do not count:
// only a press made while the window can see it does.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <setjmp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/console.hpp"
#include "console/screen.hpp"
#include "console/shared_numbers.hpp"
#include "drawing/layout.hpp"
#include "drawing/paced_surface.hpp"
#include "drawing/pacer.hpp"
#include "drawing/raster.hpp"

namespace drawing::detail {

namespace {

using std::chrono::milliseconds;

// While the recursion draws, the picture is shown every 40 ms, or less
// often when showing it is slow (a desktop with no graphics acceleration):
// then the time between frames is 20 times what the last frame took, which
// keeps the share of showing near a twentieth. The title changes at most
// every 250 ms, unless a key changed what it tells.
constexpr pace::Pacer::Timing kTiming{milliseconds{40}, 20, milliseconds{250}};

// The pace the drawing starts at, from RECURSIONS_PACE; a value it cannot
// start at ends the run.
pace::StartPace StartPaceFromEnvironment() {
  constexpr const char* kVariable = "RECURSIONS_PACE";
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return {};
  if (const std::optional<pace::StartPace> start = pace::ParseStartPace(value)) return *start;
  std::fprintf(stderr, "%s\n", pace::StartPaceRefusal(program_invocation_short_name, kVariable, value).c_str());
  std::exit(2);
}

// Read as the program starts, before its dialogue, so that a refused value
// ends the run before the first prompt.
const pace::StartPace g_start_pace = StartPaceFromEnvironment();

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

// The address space the window's start takes (SDL and the X library loaded
// and connected, the window, its picture and the first frames): about
// 8.5 MiB with the X server of the tests, with room to spare for a
// desktop that gives the window more.
constexpr std::size_t kWindowStartBytes = std::size_t{12} << 20;

// True when `bytes` more of the address space can be had now; they are
// given back at once, for the window's start to take.
bool AddressSpaceFree(std::size_t bytes) {
  void* reserve = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserve == MAP_FAILED) return false;
  munmap(reserve, bytes);
  return true;
}

// The descriptors the window's start holds at once: its two connections to
// the X server (SDL asks for one of its own for its requests).
constexpr int kWindowStartDescriptors = 2;

// Says why the window cannot be opened, on the standard error: the screen
// console's terminal may be in its own mode, so the line ends in CR LF.
void SayWhy(int error) {
  const std::string line = std::string("The window could not be opened: ") + std::strerror(error) + "\r\n";
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  (void)written;
}

// True when the process may open `count` more descriptors now; otherwise
// says why not.
bool DescriptorsFree(int count) {
  int taken[kWindowStartDescriptors] = {};
  int error = 0;
  int n = 0;
  for (; n < count && n < kWindowStartDescriptors; ++n) {
    taken[n] = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (taken[n] < 0) {
      error = errno;
      break;
    }
  }
  for (int i = 0; i < n; ++i) close(taken[i]);
  if (error == EMFILE || error == ENFILE) SayWhy(error);
  return error != EMFILE && error != ENFILE;
}

// A failure of SDL's or the X library's start, `error` being errno as the
// failing call left it: memory that ran out ends the run with its report;
// too few descriptors, or another cause that is not a missing display, is
// said on the standard error, and the screen stays closed.
void ExplainFailure(int error) {
  const char* said = SDL_GetError();
  if (error == ENOMEM || (said != nullptr && std::strstr(said, "Out of memory") != nullptr))
    console::AbortRun(console::kOutOfMemory);
  if (error == EMFILE || error == ENFILE) SayWhy(error);
}

constexpr const char* kConnectionLost = "The connection to the display was lost.";

class WindowSurface;
WindowSurface* g_window = nullptr;  // for X's error handlers
int OnXError(Display*, XErrorEvent* error);
int OnXConnectionLost(Display*);

class WindowSurface final : public PacedSurface {
 public:
  WindowSurface() : PacedSurface(kTiming), colours_(static_cast<std::size_t>(Raster::kWidth) * Raster::kHeight) {}

  void MovePen(Integer x, Integer y) override { raster_.MovePen(x, y); }
  void DrawTo(Integer x, Integer y) override { pacer_.DrawTo(raster_, x, y); }
  void DrawSegment(Integer x1, Integer y1, Integer x2, Integer y2) override {
    pacer_.DrawSegment(raster_, x1, y1, x2, y2);
  }
  void DrawCircle(Integer x, Integer y, std::uint16_t r) override { pacer_.DrawCircle(raster_, x, y, r); }

  bool Open() override {
    // Out of memory halfway, the X library crashes or reports a lost
    // display: the window's start begins only with room for all of it.
    if (!AddressSpaceFree(kWindowStartBytes)) console::AbortRun(console::kOutOfMemory);
    XSetIOErrorHandler(OnXConnectionLost);
    if (!StartVideo()) return false;
    errno = 0;
    if (!CreateWindow()) {
      ExplainFailure(errno);
      Release();
      return false;
    }
    ResetPicture();
    // Mapped once its title tells the pace it starts at.
    SDL_ShowWindow(window_);
    console::AttachCompanion(this);
    pacer_.AwaitFirstCall();
    return true;
  }

  void Close() override {
    console::AttachCompanion(nullptr);
    Release();
  }

  bool PollHeld(std::vector<console::Key>& keys) override {
    if (gone_) return false;
    held_ = true;
    // A broken connection ends in OnXConnectionLost, which may not return
    // to X: it comes back here. What runs in between holds nothing that
    // needs undoing (the title is kept in the pacer before it is sent).
    if (sigsetjmp(held_jump_, 0) != 0) {
      LetGo();
      return false;
    }
    pacer_.Stop();
    HandOver(keys);
    return !gone_;
  }

  // The window has gone under the program (X's error handlers), or the X
  // library has run out of memory.
  void Lost(const char* what, bool connection, bool no_memory = false) {
    if (held_) {
      gone_ = true;
      if (connection) siglongjmp(held_jump_, 1);
      return;
    }
    LetGo();
    if (no_memory) console::AbortRun(console::kOutOfMemory);
    console::WriteText("\r");
    console::WriteText(what);
    console::EndLine();
    console::EndRun(255, connection ? "the display was lost" : "the window was destroyed");
  }

  unsigned long XWindow() const { return x_window_; }

 private:
  // Paused, the wait ends early when an event comes in.
  void Rest(pace::Pacer::Clock::duration time, bool paused) override {
    if (paused)
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::chrono::ceil<milliseconds>(time).count()));
    else
      std::this_thread::sleep_for(time);
  }

  // The window's events, its pacing keys handed to the pacer.
  void TakeEvents() override {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // On X, SDL also reports a key it finds down when it starts or the
      // window takes focus, and the X server repeats a key held down: a
      // press only when the X server's own event for a key not held came
      // just before.
      const bool after_x_press = x_press_;
      x_press_ = false;
      switch (event.type) {
        case SDL_QUIT:
          Closed();
          break;
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) Closed();
          if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            KeepWholePicture(event.window.data1, event.window.data2);
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            exposed_ = true;
          break;
        case SDL_SYSWMEVENT:
          if (event.syswm.msg->subsystem == SDL_SYSWM_X11) TakeXEvent(event.syswm.msg->msg.x11.event);
          break;
        case SDL_KEYDOWN:
          if (!x_keys_ || after_x_press) Key(event.key.keysym);
          break;
        default:
          break;
      }
    }
  }

  // The close button, or the desktop ending the program's windows.
  void Closed() {
    if (held_) {
      gone_ = true;
      return;
    }
    console::EndRun(255, "the window was closed");
  }

  // An event of the X server, seen before SDL makes its own of it.
  void TakeXEvent(const XEvent& x) {
    if (x.type == FocusIn) NoteKeysHeld(x.xany.display);
    if (x.type == KeyRelease) keys_held_.reset(x.xkey.keycode % keys_held_.size());
    x_press_ = x.type == KeyPress && !keys_held_.test(x.xkey.keycode % keys_held_.size());
    if (x.type == DestroyNotify && x.xdestroywindow.window == x_window_) Lost("The window was destroyed.", false);
  }

  // The keys down now, held from before: none of them counts as pressed
  // until it has been let go.
  void NoteKeysHeld(Display* display) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (std::size_t code = 0; code < keys_held_.size(); ++code)
      keys_held_[code] = ((static_cast<unsigned>(static_cast<unsigned char>(keys[code / 8])) >> (code % 8)) & 1u) != 0;
  }

  void Key(const SDL_Keysym& key) {
    if ((key.sym == SDLK_PAUSE || key.scancode == SDL_SCANCODE_PAUSE) && (key.mod & KMOD_CTRL) != 0)
      console::NoteBreak();
    const shared::DrawingKey pressed = DrawingKeyOf(key);
    // Enter and Esc count with any modifier, the pace keys only alone.
    const bool alone = (key.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
    if (alone || pressed == shared::DrawingKey::kEnter || pressed == shared::DrawingKey::kEscape) PressKey(pressed);
  }

  // The key of the drawing an SDL key presses: the keypad's keys as their
  // characters, the others by their character or their name.
  static shared::DrawingKey DrawingKeyOf(const SDL_Keysym& key) {
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return shared::DrawingKeyNamed("Enter");
      case SDLK_ESCAPE:
        return shared::DrawingKeyNamed("Escape");
      case SDLK_RIGHT:
        return shared::DrawingKeyNamed("ArrowRight");
      case SDLK_KP_MINUS:
        return shared::DrawingKeyOf('-');
      case SDLK_KP_PLUS:
        return shared::DrawingKeyOf('+');
      case SDLK_KP_PERIOD:
        return shared::DrawingKeyOf('.');
      default:
        return key.sym >= 32 && key.sym < 127 ? shared::DrawingKeyOf(static_cast<char>(key.sym))
                                              : shared::DrawingKey::kNone;
    }
  }

  // A window made smaller than the picture is given its size back (the
  // desktop is asked not to allow it; not every one listens).
  void KeepWholePicture(int width, int height) {
    if (width >= Raster::kWidth && height >= Raster::kHeight) return;
    SDL_SetWindowSize(window_, std::max(width, Raster::kWidth), std::max(height, Raster::kHeight));
  }

  // Brings the window up to date with the picture, if it is not.
  void Present() override {
    const Raster::Rows rows = pacer_.ChangedRows(raster_);
    if (rows.first <= rows.last) {
      const std::vector<std::uint8_t>& pixels = raster_.Pixels();
      const std::size_t from = static_cast<std::size_t>(rows.first) * Raster::kWidth;
      const std::size_t to = static_cast<std::size_t>(rows.last + 1) * Raster::kWidth;
      for (std::size_t i = from; i < to; ++i) colours_[i] = argb_[pixels[i] & 15u];
      pacer_.MarkPen(colours_.data(), argb_[pace::kPenColour]);
      const SDL_Rect band{0, rows.first, Raster::kWidth, rows.last - rows.first + 1};
      SDL_UpdateTexture(texture_, &band, colours_.data() + from, Raster::kWidth * 4);
    } else if (!exposed_) {
      return;
    }
    exposed_ = false;
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    const Placement place = PlacePicture(width, height);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (place.framed) {
      // The frame filled whole; the picture then covers all but its edge.
      const Rgb grey = kPalette[kFrameColour];
      SDL_SetRenderDrawColor(renderer_, grey.red, grey.green, grey.blue, 255);
      const SDL_Rect border{place.x - place.frame, place.y - place.frame, place.width + 2 * place.frame,
                            place.height + 2 * place.frame};
      SDL_RenderFillRect(renderer_, &border);
    }
    const SDL_Rect picture{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture);
    SDL_RenderPresent(renderer_);
  }

  void ShowProgress(const std::string& text) override { SDL_SetWindowTitle(window_, text.c_str()); }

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
    // Too few descriptors left, the X library fails in ways that do not
    // tell the cause.
    if (!DescriptorsFree(kWindowStartDescriptors)) return false;
    errno = 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      ExplainFailure(errno);
      return false;
    }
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
    window_ =
        SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Raster::kWidth,
                         Raster::kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
    SDL_SetWindowMinimumSize(window_, Raster::kWidth, Raster::kHeight);
    WatchX();
    // One 640 x 480 picture, scaled by whole numbers: copying it into the
    // window's own surface is quick, and far quicker to start than a
    // graphics card's renderer (and than OpenGL done in software, where
    // there is no card).
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) return false;
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, Raster::kWidth,
                                 Raster::kHeight);
    return texture_ != nullptr;
  }

  // On X, the window destroyed by another program and the connection lost
  // end the run like the close button, instead of Xlib's report and exit.
  void WatchX() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    x_window_ = info.info.x11.window;
    g_window = this;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    x_keys_ = true;
    NoteKeysHeld(info.info.x11.display);
  }

  // The cleared screen, shown, at full speed.
  void ResetPicture() {
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      const Rgb c = kPalette[i];
      argb_[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    }
    raster_.Clear();
    pacer_.Start(program_invocation_short_name, g_start_pace);
  }

  // SDL's video stays initialised until the run ends: its display drivers
  // stay loaded, and opening again reuses them.
  void Release() {
    if (gone_) return;  // nothing of the window is left to release
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    x_window_ = 0;
    g_window = nullptr;
  }

  // The window is gone: nothing more is asked of SDL or X, whose state may
  // be half torn down.
  void LetGo() {
    gone_ = true;
    g_window = nullptr;
    XSetErrorHandler(nullptr);
    XSetIOErrorHandler(nullptr);
  }

  std::vector<std::uint32_t> colours_;
  std::uint32_t argb_[16] = {};
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  unsigned long x_window_ = 0;

  bool exposed_ = false;
  bool gone_ = false;
  bool x_keys_ = false;         // SDL's key events told apart by the X server's own
  bool x_press_ = false;        // the event just taken was a press of a key not held
  std::bitset<256> keys_held_;  // X key codes held down from before the window saw them
  sigjmp_buf held_jump_{};
};

int OnXError(Display*, XErrorEvent* error) {
  if (g_window != nullptr && error->resourceid == g_window->XWindow())
    g_window->Lost("The window was destroyed.", false);
  return 0;  // anything else is not the program's concern
}

int OnXConnectionLost(Display*) {
  // The X library reports memory that ran out as a broken connection.
  const bool no_memory = errno == ENOMEM;
  if (g_window != nullptr) g_window->Lost(kConnectionLost, true, no_memory);
  if (no_memory) console::AbortRun(console::kOutOfMemory);
  // Lost while the window was being made: no window to let go of.
  console::WriteText("\r");
  console::WriteText(kConnectionLost);
  console::EndLine();
  console::EndRun(255, "the display was lost");
}

}  // namespace

Surface& TheSurface() {
  static WindowSurface surface;
  return surface;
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
