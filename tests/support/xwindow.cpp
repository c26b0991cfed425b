/*
 * Watches other programs' windows through Xlib: finds one by title and process, reads its pixels
 * back as palette numbers, and asks it to close. An XScreen holds one connection, and FindWindow
 * gives the window id that its other methods take. X errors arrive apart from the calls that cause
 * them, so a shared counter collects them, and methods that must know whether they failed compare
 * it before and after, with XSync on both sides.
 */
#include "support/xwindow.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace support {

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// Xlib's default handler ends the process on an error. Counting instead lets a test outlive a
// window that vanishes between two requests. The count only grows, so callers compare it with an
// earlier reading rather than with 0.
int g_x_errors = 0;
int CountError(Display*, XErrorEvent*) {
  ++g_x_errors;
  return 0;
}

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME when that property is
// missing, empty or of another type. The length of 1024 is in 32-bit units, so up to 4096 bytes
// are read.
std::string TitleOf(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom net_name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!title.empty()) return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

// Gives 0 when the window carries no _NET_WM_PID, so a search for a particular process passes over
// such a window.
long PidOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // Xlib hands back 32-bit property items as an array of long, even where a long has 64 bits,
    // hence the cast.
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

// A program's window is titled with its name, alone or followed by a colon
// and how far its drawing has got.
bool Named(const std::string& shown, const std::string& name) { return shown == name || shown.starts_with(name + ":"); }

// Goes depth first through the whole tree, not just the root's children, because a window manager
// may put a program's window inside a frame of its own. Only a viewable window counts, and a pid
// of 0 accepts any process. A window that disappears during the walk fails its queries and is
// passed over.
Window Search(Display* display, Window window, const std::string& title, int pid) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable &&
      Named(TitleOf(display, window), title) && (pid == 0 || PidOf(display, window) == pid))
    return window;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && found == 0; ++i) found = Search(display, children[i], title, pid);
    if (children != nullptr) XFree(children);
  }
  return found;
}

// The colour number of a pixel value, through the visual's colour masks.
std::uint8_t ColourNumber(const XImage& image, unsigned long pixel) {
  const auto channel = [&](unsigned long mask) -> unsigned {
    // Without this the loop below would never meet a set bit and would not end.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const unsigned long value = (pixel & mask) >> shift;
    const unsigned long top = mask >> shift;
    // Scales the channel to 0 to 255, rounding to the nearest: 21 under a five-bit mask (top 31)
    // gives (5355 + 15) / 31 = 173, while an eight-bit value stays as it is.
    return static_cast<unsigned>((value * 255 + top / 2) / top);
  };
  const unsigned red = channel(image.red_mask), green = channel(image.green_mask), blue = channel(image.blue_mask);
  for (std::size_t i = 0; i < drawing::kPalette.size(); ++i) {
    const drawing::Rgb c = drawing::kPalette[i];
    if (c.red == red && c.green == green && c.blue == blue) return static_cast<std::uint8_t>(i);
  }
  // No palette entry agrees in all three channels.
  return 255;
}

// The X server starts afresh each time its last client leaves, and refuses
// connections meanwhile: a connection is tried again for a while.
Display* Connect() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (true) {
    if (Display* display = XOpenDisplay(name)) return display;
    if (std::chrono::steady_clock::now() >= deadline) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

bool XServerAvailable() {
  // If this was the server's only client, closing the connection makes it start afresh; the
  // retries in Connect carry the next caller over that.
  Display* display = Connect();
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

XScreen::XScreen() {
  display_ = Connect();
  if (display_ == nullptr) throw std::runtime_error("no X server answers on DISPLAY");
  // The handler belongs to the whole process, not to this connection, and stays in place after the
  // object is gone.
  XSetErrorHandler(CountError);
}

XScreen::~XScreen() {
  if (display_ != nullptr) XCloseDisplay(Dpy(display_));
}

// Searches at least once, even with a timeout of 0, then every 20 ms until the deadline; 0 means
// that no window matched.
unsigned long XScreen::FindWindow(const std::string& title, int pid, std::chrono::milliseconds timeout) {
  Display* display = Dpy(display_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    XSync(display, False);
    const Window found = Search(display, DefaultRootWindow(display), title, pid);
    if (found != 0 || std::chrono::steady_clock::now() >= deadline) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::optional<drawing::Raster> XScreen::Capture(unsigned long window) {
  const std::optional<Area> area = CaptureArea(window, 0, 0, drawing::Raster::kWidth, drawing::Raster::kHeight);
  if (!area.has_value()) return std::nullopt;
  drawing::Raster raster;
  for (int y = 0; y < drawing::Raster::kHeight; ++y)
    for (int x = 0; x < drawing::Raster::kWidth; ++x) raster.SetColour(x, y, area->At(x, y));
  return raster;
}

std::optional<XScreen::Area> XScreen::CaptureArea(unsigned long window, int x, int y, int width, int height) {
  Display* display = Dpy(display_);
  // Windows of tests running side by side open at the same place, and a
  // covered part of a window reads as what covers it: the window is raised
  // first.
  XRaiseWindow(display, window);
  XSync(display, False);
  // The XSync above has brought in errors from the raise and from earlier requests, so a higher
  // count below can only come from reading the image.
  const int errors = g_x_errors;
  XImage* image =
      XGetImage(display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  XSync(display, False);
  // An area reaching outside the window, or a window that is not viewable, makes XGetImage fail
  // with an X error; the caller gets nullopt.
  if (image == nullptr || g_x_errors != errors) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  Area area;
  area.width = width;
  area.height = height;
  area.colours.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // Stored row by row: with a width of 10, the pixel at column 3 of row 2 has index 23.
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      area.colours.push_back(ColourNumber(*image, XGetPixel(image, column, row)));
  XDestroyImage(image);
  return area;
}

// Returns as soon as a capture equals the expected picture. On timeout it returns the last capture
// that succeeded, which differs from the expected one, so the caller still has to compare; nullopt
// means that no capture succeeded. A failed capture does not discard an earlier one.
std::optional<drawing::Raster> XScreen::WaitForPicture(unsigned long window, const drawing::Raster& expected,
                                                       std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<drawing::Raster> last;
  while (true) {
    if (auto shot = Capture(window)) {
      last = std::move(shot);
      if (*last == expected) return last;
    }
    if (std::chrono::steady_clock::now() >= deadline) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// An empty result means either a window without a title or one that could not be read.
std::string XScreen::Title(unsigned long window) {
  Display* display = Dpy(display_);
  XSync(display, False);
  const int errors = g_x_errors;
  std::string title = TitleOf(display, window);
  XSync(display, False);
  return g_x_errors == errors ? title : std::string();
}

std::pair<int, int> XScreen::Size(unsigned long window) {
  Display* display = Dpy(display_);
  XSync(display, False);
  const int errors = g_x_errors;
  XWindowAttributes attributes{};
  const bool read = XGetWindowAttributes(display, window, &attributes) != 0;
  XSync(display, False);
  // {0, 0} stands for failure, as an X window is at least 1 by 1.
  if (!read || g_x_errors != errors) return {0, 0};
  return {attributes.width, attributes.height};
}

// Sends the message a window manager sends when a person closes the window. The window is not
// destroyed here: the program has to act on the message itself. XFlush sends it without waiting
// for the server, so an error, say for a window already gone, is not reported to the caller.
void XScreen::RequestClose(unsigned long window) {
  Display* display = Dpy(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace support
