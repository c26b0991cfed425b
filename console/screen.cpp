// The screen console: the dialogue on the controlling terminal in raw mode,
// with the line editor of its own. Without a controlling terminal (a pipe, a
// service) it reads the standard input as if its bytes were typed keys and
// writes to the standard output.
#include "console/screen.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "console/control.hpp"
#include "console/device.hpp"
#include "console/screen_keys.hpp"

namespace console {

namespace detail {

namespace {

class ScreenDevice final : public Device, KeyFeed {
 public:
  ScreenDevice()
      // Never blocking: a Ctrl-C discards the keys it interrupts, and a read
      // that began after the wait saw them must not then wait for more.
      : terminal_(AboveStandardStreams(open("/dev/tty", O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))),
        input_(terminal_ >= 0 ? terminal_ : STDIN_FILENO),
        output_(terminal_ >= 0 ? terminal_ : STDOUT_FILENO, true),
        // A slow link may deliver a key's bytes in pieces.
        keys_(*this, output_, !CONSOLE_CP866_TERMINAL, false, terminal_ >= 0) {
    termios saved{};
    if (terminal_ >= 0 && tcgetattr(terminal_, &saved) == 0) {
      termios raw = saved;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
      raw.c_lflag |= ISIG;  // the interrupt key stays the break key
      raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      raw.c_cc[VSUSP] = _POSIX_VDISABLE;
      raw.c_cc[VQUIT] = _POSIX_VDISABLE;
      HoldTerminal(terminal_, saved, raw);
      raw_ = tcsetattr(terminal_, TCSANOW, &raw) == 0;
    }
    RegisterBreakEcho(output_.Fd(), "^C\r\n");
    output_.SetWidth(Width());
  }

  Output& Text() override { return output_; }
  std::size_t Fetch(char* buffer, std::size_t capacity) override { return keys_.Fetch(buffer, capacity); }
  void ShowBreak() override { keys_.ShowBreak(); }

  // After a run-time error report, with a window beside the console and a
  // person at the terminal: the picture stays on view until they press
  // Enter or Esc, on the terminal or in the window, or close the window.
  // A script (standard input not a terminal) is not held up.
  void HoldAfterReport() override {
    if (terminal_ >= 0 && isatty(STDIN_FILENO) == 1) keys_.Hold();
  }

  void Attach(ScreenCompanion* companion) { keys_.Attach(companion); }

 private:
  Waited WaitForBytes(std::string& bytes, std::chrono::milliseconds timeout) override {
    pollfd p[2] = {{input_, POLLIN, 0}, {BreakWakeFd(), POLLIN, 0}};
    const int ready = poll(p, 2, static_cast<int>(timeout.count()));
    if (ready < 0) return errno == EINTR ? Waited::kNothing : Waited::kEnded;
    if (ready > 0 && p[1].revents != 0) return Waited::kBreak;
    if (ready == 0 || p[0].revents == 0) return Waited::kNothing;
    char block[4096];
    const ssize_t n = read(input_, block, sizeof block);
    if (n > 0) {
      bytes.assign(block, static_cast<std::size_t>(n));
      return Waited::kBytes;
    }
    return n < 0 && (errno == EINTR || errno == EAGAIN) ? Waited::kNothing : Waited::kEnded;
  }

  void DropTypedAhead() override {
    if (raw_) tcflush(terminal_, TCIFLUSH);
  }

  std::size_t Width() override {
    winsize size{};
    if (terminal_ >= 0 && ioctl(terminal_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
  }

  int terminal_;
  int input_;
  Output output_;
  ScreenKeys keys_;
  bool raw_ = false;
};

ScreenDevice& Screen() { return StartedDevice<ScreenDevice>(); }

}  // namespace

Device& TheDevice() { return Screen(); }

}  // namespace detail

void AttachCompanion(ScreenCompanion* companion) { detail::Screen().Attach(companion); }

void NoteBreak() { detail::OnInterrupt(SIGINT); }

}  // namespace console
